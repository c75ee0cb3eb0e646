#include "platform/qt/document_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/report/pdf.h"

namespace orv::qt {

DocumentWindow::DocumentWindow(report::Document document, report::PrintSink* printer, QWidget* parent, Print print)
    : QDialog(parent), document_(std::move(document)), printer_(printer), print_(std::move(print)) {
  setWindowTitle(document_.Title.empty() ? QString("Visualização") : QString::fromStdString(document_.Title));
  auto* bar = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text, auto act) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, act);
    bar->addWidget(b);
    return b;
  };
  button("First", "|<", [this] { ShowPage(1); });
  button("Prior", "<", [this] { ShowPage(page_ - 1); });
  button("Next", ">", [this] { ShowPage(page_ + 1); });
  button("Last", ">|", [this] { ShowPage(document_.PageCount()); });
  button("ZoomOut", "-", [this] {
    scale_ = std::max(0.25, scale_ - 0.25);
    Draw();
  });
  button("ZoomIn", "+", [this] {
    scale_ = std::min(4.0, scale_ + 0.25);
    Draw();
  });
  button("Print", "&Imprimir", [this] {
    try {
      if (print_) print_(*printer_);
      else report::PrintDocument(document_, *printer_);
    } catch (const std::exception& e) {
      QMessageBox::critical(this, "Erro", QString::fromStdString(e.what()));
    }
  })->setEnabled(printer_ != nullptr);
  button("Pdf", "Exportar &PDF", [this] {
    const QString path = QFileDialog::getSaveFileName(this, "Exportar PDF", {}, "PDF (*.pdf)", nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    try {
      report::SavePdf(document_, path.toStdString());
    } catch (const std::exception& e) {
      QMessageBox::critical(this, "Erro", QString::fromStdString(e.what()));
    }
  });
  button("Close", "&Sair", [this] { accept(); });
  status_ = new QLabel;
  bar->addStretch();
  bar->addWidget(status_);
  area_ = new QScrollArea;
  area_->setAlignment(Qt::AlignHCenter);
  area_->setBackgroundRole(QPalette::Dark);
  image_ = new QLabel;
  area_->setWidget(image_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(area_);
  resize(static_cast<int>(document_.Width) + 60, 720);
  Draw();
}

void DocumentWindow::ShowPage(int page) {
  page_ = std::clamp(page, 1, std::max(1, document_.PageCount()));
  Draw();
}

void DocumentWindow::Draw() {
  status_->setText(QString("Página %1 de %2").arg(document_.PageCount() > 0 ? page_ : 0).arg(document_.PageCount()));
  const report::PageImage image = report::RenderPageImage(document_, page_, scale_);
  if (image.Pixels.empty()) {
    image_->clear();
    return;
  }
  const QImage picture(image.Pixels.data(), image.Width, image.Height, image.Stride, QImage::Format_ARGB32_Premultiplied);
  image_->setPixmap(QPixmap::fromImage(picture.copy()));
  image_->resize(image.Width, image.Height);
}

}  // namespace orv::qt
