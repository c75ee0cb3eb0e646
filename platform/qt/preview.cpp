// The report preview: the viewer's current page drawn as it will print (the report layer's
// cairo drawing), at the viewer's zoom, scrolled where the viewer is. The buttons that page,
// zoom, print and export are the form's own controls; the wheel scrolls the page.

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "platform/qt/kinds.h"
#include "platform/report/pdf.h"
#include "platform/report/viewer.h"
#include "platform/ui/input.h"

namespace orv::qt {

namespace {

class ViewerBinding : public Binding {
 public:
  ViewerBinding(report::TViewer& viewer, FormWindow& window, QWidget* parent) : Binding(viewer, window) {
    area_ = new QScrollArea(parent);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    page_ = new QLabel;
    page_->setObjectName("page");
    area_->setWidget(page_);
    SetWidget(area_);
    Window().Register(this, area_->viewport());
  }
  QSize Natural() const override { return {401, 301}; }
  bool Event(QObject*, QEvent* event) override {
    // The page follows the room it has (the zoom is a share of the visible area).
    if (event->type() == QEvent::Resize) {
      if (control_ != nullptr) PullOwn();
      return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      Act([c = control_] { ui::input::Click(*c); });
      return true;
    }
    return event->type() == QEvent::MouseButtonRelease;
  }

 protected:
  void PullOwn() override {
    auto& viewer = static_cast<report::TViewer&>(*control_);
    const int page = viewer.AbsolutePageNo();
    const report::Document& doc = viewer.Pages();
    const double scale = Scale(viewer, doc);
    if (page == page_no_ && scale == scale_ && &doc == doc_ && doc.PageCount() == count_) return;
    page_no_ = page;
    scale_ = scale;
    doc_ = &doc;
    count_ = doc.PageCount();
    if (page < 1 || page > doc.PageCount()) {
      page_->clear();
      page_->resize(0, 0);
      return;
    }
    image_ = report::RenderPageImage(doc, page, scale);
    const QImage image(image_.Pixels.data(), image_.Width, image_.Height, image_.Stride,
                       QImage::Format_ARGB32_Premultiplied);
    page_->setPixmap(QPixmap::fromImage(image));
    page_->resize(image_.Width, image_.Height);
    area_->verticalScrollBar()->setValue(viewer.ScrollPosition());
  }

 private:
  // The zoom as the window shows it: the page's width or the whole page in the visible area.
  double Scale(const report::TViewer& viewer, const report::Document& doc) const {
    const QSize room = area_->viewport()->size() - QSize(2 * viewer.DeadSpace, 2 * viewer.DeadSpace);
    if (doc.Width <= 0 || doc.Height <= 0 || room.width() <= 0) return viewer.Scale() > 0 ? viewer.Scale() : 1.0;
    switch (viewer.Zoom()) {
      case report::ZoomSetting::PageWidth: return room.width() / doc.Width;
      case report::ZoomSetting::WholePage: return std::min(room.width() / doc.Width, room.height() / doc.Height);
      default: return viewer.ZoomPercentage() / 100.0;
    }
  }

  QScrollArea* area_;
  QLabel* page_;
  report::PageImage image_;
  int page_no_ = -1;
  double scale_ = 0;
  const report::Document* doc_ = nullptr;
  int count_ = -1;
};

}  // namespace

std::unique_ptr<Binding> MakeViewerBinding(report::TViewer& viewer, FormWindow& window, QWidget* parent) {
  return std::make_unique<ViewerBinding>(viewer, window, parent);
}

}  // namespace orv::qt
