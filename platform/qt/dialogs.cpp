#include "platform/qt/dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdlib>

namespace orv::qt {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct ButtonText {
  ui::TModalResult result;
  const char* name;
  const char* caption;
  QMessageBox::ButtonRole role;
};
constexpr ButtonText kButtons[] = {
    {ui::mrOk, "OK", "OK", QMessageBox::AcceptRole},
    {ui::mrCancel, "Cancel", "Cancelar", QMessageBox::RejectRole},
    {ui::mrAbort, "Abort", "&Anular", QMessageBox::RejectRole},
    {ui::mrRetry, "Retry", "&Repetir", QMessageBox::AcceptRole},
    {ui::mrIgnore, "Ignore", "&Ignorar", QMessageBox::AcceptRole},
    {ui::mrYes, "Yes", "&Sim", QMessageBox::YesRole},
    {ui::mrNo, "No", "&Não", QMessageBox::NoRole},
    {ui::mrAll, "All", "&Todos", QMessageBox::YesRole},
    {ui::mrNoToAll, "NoToAll", "N&ão para todos", QMessageBox::NoRole},
    {ui::mrYesToAll, "YesToAll", "Sim para t&odos", QMessageBox::YesRole},
};

const ButtonText* TextOf(ui::TModalResult result) {
  for (const ButtonText& b : kButtons)
    if (b.result == result) return &b;
  return nullptr;
}

QMessageBox::Icon IconOf(ui::TMsgDlgType kind) {
  switch (kind) {
    case ui::mtWarning: return QMessageBox::Warning;
    case ui::mtError: return QMessageBox::Critical;
    case ui::mtInformation: return QMessageBox::Information;
    case ui::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// "Excel (*.xls)|*.xls|Todos|*.*" as Qt's name filters.
QStringList NameFilters(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = QString(parts[i + 1]).replace(';', ' ');
    out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + pattern + ")");
  }
  return out;
}

QPushButton* AddButton(QDialogButtonBox& box, ui::TModalResult result) {
  const ButtonText* t = TextOf(result);
  QPushButton* b = box.addButton(t->caption, result == ui::mrOk ? QDialogButtonBox::AcceptRole
                                                                 : QDialogButtonBox::RejectRole);
  b->setObjectName(t->name);
  return b;
}

// The dialog's rows above its OK and Cancel buttons.
void Finish(QDialog& dialog, QFormLayout* form) {
  auto* buttons = new QDialogButtonBox;
  QObject::connect(AddButton(*buttons, ui::mrOk), &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(AddButton(*buttons, ui::mrCancel), &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// The print dialog: copies and the page range.
class PrintDialog : public QDialog {
 public:
  PrintDialog(const ui::TPrintDialog& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(model.Title.empty() ? "Imprimir" : Q(model.Title));
    auto* form = new QFormLayout;
    printer = new QLabel(Printer());
    form->addRow("Impressora:", printer);
    copies = new QSpinBox;
    copies->setObjectName("Copies");
    copies->setRange(1, 999);
    copies->setValue(std::max(1, model.Copies));
    form->addRow("&Cópias:", copies);
    all = new QRadioButton("&Todas");
    range = new QRadioButton("&Páginas");
    all->setChecked(model.FromPage == 0 && model.ToPage == 0);
    range->setChecked(!all->isChecked());
    from = new QSpinBox;
    to = new QSpinBox;
    const int last = std::max(model.MaxPage, model.MinPage);
    for (QSpinBox* s : {from, to}) s->setRange(std::max(model.MinPage, 0), std::max(last, 9999));
    from->setValue(model.FromPage > 0 ? model.FromPage : std::max(model.MinPage, 1));
    to->setValue(model.ToPage > 0 ? model.ToPage : std::max(last, 1));
    form->addRow(all);
    form->addRow(range);
    form->addRow("de", from);
    form->addRow("até", to);
    Finish(*this, form);
  }
  static QString Printer() {
    const char* p = std::getenv("ORV_PRINTER");
    return p != nullptr && *p != 0 ? QString::fromUtf8(p) : QString("(impressora padrão)");
  }
  QLabel* printer;
  QSpinBox* copies;
  QRadioButton* all;
  QRadioButton* range;
  QSpinBox* from;
  QSpinBox* to;
};

class SetupDialog : public QDialog {
 public:
  SetupDialog(const ui::TCommonDialog& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(model.Title.empty() ? "Configurar impressão" : Q(model.Title));
    auto* form = new QFormLayout;
    form->addRow("Impressora:", new QLabel(PrintDialog::Printer()));
    auto* paper = new QComboBox;
    paper->setObjectName("Paper");
    paper->addItems({"A4", "Carta", "Ofício"});
    form->addRow("&Papel:", paper);
    auto* orientation = new QComboBox;
    orientation->addItems({"Retrato", "Paisagem"});
    form->addRow("&Orientação:", orientation);
    Finish(*this, form);
  }
};

}  // namespace

const char* ResultName(ui::TModalResult result) {
  const ButtonText* t = TextOf(result);
  return t != nullptr ? t->name : "None";
}

std::unique_ptr<QMessageBox> MakeBox(const ui::MessageBoxInfo& box, QWidget* parent) {
  auto shown = std::make_unique<QMessageBox>(parent);
  shown->setIcon(IconOf(box.Kind));
  shown->setWindowTitle(Q(box.Caption));
  shown->setText(Q(box.Text));
  shown->setTextFormat(Qt::PlainText);
  for (ui::TModalResult r : box.Buttons) {
    const ButtonText* t = TextOf(r);
    if (t == nullptr) continue;
    QPushButton* b = shown->addButton(t->caption, t->role);
    b->setObjectName(t->name);
    if (r == box.DefaultButton) shown->setDefaultButton(b);
    if (r == box.EscapeResult) shown->setEscapeButton(b);
  }
  return shown;
}

QAbstractButton* BoxButton(const QMessageBox& shown, ui::TModalResult result) {
  for (QAbstractButton* b : shown.buttons())
    if (b->objectName() == ResultName(result)) return b;
  return nullptr;
}

ui::TModalResult BoxResult(const QMessageBox& shown, const ui::MessageBoxInfo& box) {
  if (QAbstractButton* clicked = shown.clickedButton()) {
    for (ui::TModalResult r : box.Buttons)
      if (clicked->objectName() == ResultName(r)) return r;
  }
  return box.EscapeResult;
}

std::unique_ptr<QDialog> MakeDialog(ui::TCommonDialog& dialog, QWidget* parent) {
  if (auto* open = dynamic_cast<ui::TOpenDialog*>(&dialog)) {
    auto file = std::make_unique<QFileDialog>(parent, Q(open->Title));
    file->setOption(QFileDialog::DontUseNativeDialog);
    const bool save = dynamic_cast<ui::TSaveDialog*>(&dialog) != nullptr;
    file->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    file->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!open->InitialDir.empty()) file->setDirectory(Q(open->InitialDir));
    const QStringList filters = NameFilters(open->Filter);
    if (!filters.isEmpty()) {
      file->setNameFilters(filters);
      file->selectNameFilter(filters.value(std::max(open->FilterIndex, 1) - 1, filters.front()));
    }
    file->setDefaultSuffix(Q(open->DefaultExt));
    if (!open->FileName.empty()) file->selectFile(Q(open->FileName));
    // The detail view's size, type and date as wide as their texts (a date in the desk's
    // format), the name the rest.
    if (auto* detail = file->findChild<QTreeView*>("treeView")) {
      detail->header()->setStretchLastSection(false);
      detail->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
      detail->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return file;
  }
  if (auto* print = dynamic_cast<ui::TPrintDialog*>(&dialog)) return std::make_unique<PrintDialog>(*print, parent);
  if (dynamic_cast<ui::TPrinterSetupDialog*>(&dialog) != nullptr) return std::make_unique<SetupDialog>(dialog, parent);
  return nullptr;
}

void ReadBack(const QDialog& shown, ui::TCommonDialog& dialog) {
  if (auto* open = dynamic_cast<ui::TOpenDialog*>(&dialog)) {
    const auto& file = static_cast<const QFileDialog&>(shown);
    const QStringList chosen = file.selectedFiles();
    if (!chosen.isEmpty()) open->FileName = chosen.front().toStdString();
    const qsizetype filter = file.nameFilters().indexOf(file.selectedNameFilter());
    if (filter >= 0) open->FilterIndex = static_cast<int>(filter) + 1;
  } else if (auto* print = dynamic_cast<ui::TPrintDialog*>(&dialog)) {
    const auto& p = static_cast<const PrintDialog&>(shown);
    print->Copies = p.copies->value();
    print->FromPage = p.range->isChecked() ? p.from->value() : 0;
    print->ToPage = p.range->isChecked() ? p.to->value() : 0;
  }
}

}  // namespace orv::qt
