#include "erp/host/janelas.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "erp/host/certificado.h"
#include "erp/host/logon.h"
#include "platform/db/errors.h"
#include "platform/db/pg_backend.h"
#include "platform/db/session.h"
#include "platform/print/impressao.h"
#include "platform/qt/document_window.h"
#include "platform/report/printer.h"

namespace orv::erp::janelas {

namespace {

int g_argc = 1;
char g_name[] = "erp-host";
char* g_argv[] = {g_name, nullptr};

// The functions a library defines (its dynamic symbol table), for the launcher.
std::vector<std::string> Exportadas(const std::string& path) {
  std::vector<std::string> nomes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nomes;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
    close(fd);
    return nomes;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return nomes;
  const auto* base = static_cast<const unsigned char*>(map);
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
  const bool ok = std::equal(eh->e_ident, eh->e_ident + SELFMAG, ELFMAG) && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
                  eh->e_shoff + static_cast<std::size_t>(eh->e_shnum) * sizeof(Elf64_Shdr) <= size;
  for (int i = 0; ok && i < eh->e_shnum; ++i) {
    const auto* sh = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff) + i;
    if (sh->sh_type != SHT_DYNSYM || sh->sh_link >= eh->e_shnum) continue;
    const auto* strings = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff) + sh->sh_link;
    if (sh->sh_offset + sh->sh_size > size || strings->sh_offset + strings->sh_size > size) break;
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(base + sh->sh_offset);
    for (std::size_t s = 0; s < sh->sh_size / sizeof(Elf64_Sym); ++s) {
      if (ELF64_ST_TYPE(sym[s].st_info) != STT_FUNC || sym[s].st_shndx == SHN_UNDEF) continue;
      if (ELF64_ST_BIND(sym[s].st_info) != STB_GLOBAL || sym[s].st_name >= strings->sh_size) continue;
      nomes.emplace_back(reinterpret_cast<const char*>(base + strings->sh_offset + sym[s].st_name));
    }
  }
  munmap(map, size);
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

using DBSyncFn = int (*)(void*, orv_db_handle*, void*);
using LibExitFn = int (*)();
using ScreenFn = int (*)(void*, int);
using PrintFn = int (*)(void*);
using LastErrorFn = const char* (*)();
using SetWindowFrontEndFn = int (*)(void*, const char*, void (*)(const char*, void*), void*);

// A library loaded for the window: its host interface bound to the main window and DBSync done.
struct Biblioteca {
  std::string caminho;
  void* handle = nullptr;
  DBSyncFn db_sync = nullptr;
  LibExitFn lib_exit = nullptr;
  LastErrorFn last_error = nullptr;
  std::vector<std::string> exportadas;
  void* Simbolo(const std::string& nome) const { return dlsym(handle, nome.c_str()); }
};

bool Tela(const std::string& nome) { return nome.rfind("Ex_", 0) == 0; }
bool Impressao(const std::string& nome) { return nome.rfind("ex_", 0) == 0; }

class JanelaPrincipal : public QMainWindow {
 public:
  JanelaPrincipal(const console::Command& c, host::Logon logon) : c_(c), logon_(std::move(logon)) {
    setObjectName("ERP");
    session_ = host::OpenClerkSession(logon_, host::Role::Needed);
    usuario_ = session_->QueryValue("SELECT USER FROM DUAL", {}, db::Origin::Internal)->as_text();
    setWindowTitle("ERP - " + QString::fromStdString(usuario_));
    session_->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    lista_ = new QListWidget;
    lista_->setObjectName("Exportacoes");
    layout->addWidget(new QLabel("Telas e impressões das bibliotecas:"));
    layout->addWidget(lista_);
    auto* linha = new QHBoxLayout;
    modal_ = new QCheckBox("&Modal");
    modal_->setObjectName("Modal");
    modal_->setChecked(true);
    auto* abre = new QPushButton("&Abrir");
    abre->setObjectName("Abrir");
    linha->addWidget(modal_);
    linha->addStretch();
    linha->addWidget(abre);
    layout->addLayout(linha);
    setCentralWidget(central);
    statusBar()->showMessage("Usuário: " + QString::fromStdString(usuario_) + "  Banco: " +
                             QString::fromStdString(db::Session::IsServerAddress(c.db) ? db::MaskedServerUri(c.db) : c.db));
    connect(abre, &QPushButton::clicked, this, [this] { Abre(); });
    connect(lista_, &QListWidget::itemActivated, this, [this] { Abre(); });
    for (const std::string& caminho : c.libraries) Carrega(caminho);
    resize(520, 560);
  }
  ~JanelaPrincipal() override { Descarrega(); }

  // The launcher's entries: "library: export".
  QListWidget& Lista() { return *lista_; }
  QCheckBox& Modal() { return *modal_; }
  // The last certificate preview, for the tests and pictures.
  qt::DocumentWindow* Previa() const { return previa_.get(); }

  void Abre() {
    QListWidgetItem* item = lista_->currentItem();
    if (item == nullptr) return;
    const int b = item->data(Qt::UserRole).toInt();
    const std::string nome = item->data(Qt::UserRole + 1).toString().toStdString();
    Biblioteca& lib = *bibliotecas_[static_cast<std::size_t>(b)];
    if (Tela(nome)) {
      auto tela = reinterpret_cast<ScreenFn>(lib.Simbolo(nome));
      Conclui(lib, tela(nullptr, modal_->isChecked() ? 1 : 0));
    } else {
      Certificado(lib, nome);
    }
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    Descarrega();
    QMainWindow::closeEvent(e);
  }

 private:
  void Carrega(const std::string& caminho) {
    auto lib = std::make_unique<Biblioteca>();
    lib->caminho = caminho;
    lib->handle = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib->handle == nullptr) {
      QMessageBox::critical(this, "ERP", QString::fromUtf8(dlerror()));
      return;
    }
    lib->db_sync = reinterpret_cast<DBSyncFn>(lib->Simbolo("DBSync"));
    lib->lib_exit = reinterpret_cast<LibExitFn>(lib->Simbolo("LibExit"));
    lib->last_error = reinterpret_cast<LastErrorFn>(lib->Simbolo("LibLastError"));
    auto janelas = reinterpret_cast<SetWindowFrontEndFn>(lib->Simbolo("LibSetWindowFrontEnd"));
    if (!lib->db_sync || !lib->lib_exit || !lib->last_error || !janelas) {
      QMessageBox::critical(this, "ERP", QString::fromStdString(caminho + " does not export the host interface"));
      dlclose(lib->handle);
      return;
    }
    // The hand-over rows the library's DBSync reads: the host's own database, what the
    // libraries' second-user logins and the card client connect to.
    host::WriteHandOver(*session_, host::HandOverRows(logon_, *session_, c_.language));
    if (janelas(this, nullptr, nullptr, nullptr) != 0 || lib->db_sync(nullptr, session_->handle(), nullptr) != 0) {
      QMessageBox::critical(this, "ERP", QString::fromUtf8(lib->last_error()));
      lib->lib_exit();
      dlclose(lib->handle);
      return;
    }
    lib->exportadas = Exportadas(caminho);
    const std::string curto = std::filesystem::path(caminho).stem().string();
    const int indice = static_cast<int>(bibliotecas_.size());
    for (const std::string& nome : lib->exportadas) {
      if (!Tela(nome) && !Impressao(nome)) continue;
      auto* item = new QListWidgetItem(QString::fromStdString(curto + ": " + nome), lista_);
      item->setData(Qt::UserRole, indice);
      item->setData(Qt::UserRole + 1, QString::fromStdString(nome));
    }
    bibliotecas_.push_back(std::move(lib));
  }

  // After an export: its failure shown; what it left uncommitted kept when it did its work.
  void Conclui(Biblioteca& lib, int rc) {
    if (rc != 0) {
      const QString erro = QString::fromUtf8(lib.last_error());
      if (session_->InTransaction()) session_->Rollback();
      QMessageBox::critical(this, "ERP", erro);
    } else if (session_->InTransaction()) {
      session_->Commit();
    }
  }

  // The host's certificate screen: the orders and values of a print, then the layout's pages.
  void Certificado(Biblioteca& lib, const std::string& nome) {
    QDialog d(this);
    d.setObjectName("Certificado");
    d.setWindowTitle("Certificado de Inspeção - " + QString::fromStdString(nome));
    auto* form = new QFormLayout;
    auto* pedidos = new QLineEdit;
    pedidos->setObjectName("Pedidos");
    auto* valores = new QPlainTextEdit;
    valores->setObjectName("Valores");
    valores->setPlaceholderText("COMPONENTE=VALOR, um por linha (NumeroDocumento=4321)");
    form->addRow("&Pedidos (ids):", pedidos);
    form->addRow("&Valores:", valores);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("&Imprimir");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
    auto* layout = new QVBoxLayout(&d);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    certificado_ = &d;
    const bool ok = d.exec() == QDialog::Accepted;
    certificado_ = nullptr;
    if (!ok) return;
    const auto ids = console::OrderIds(pedidos->text().trimmed().toStdString());
    if (!ids) {
      QMessageBox::warning(this, "ERP", "Pedidos: ids separados por vírgulas.");
      return;
    }
    std::vector<std::pair<std::string, std::string>> sets;
    for (const QString& l : valores->toPlainText().split('\n', Qt::SkipEmptyParts)) {
      const qsizetype eq = l.indexOf('=');
      if (eq > 0) sets.emplace_back(l.left(eq).trimmed().toStdString(), l.mid(eq + 1).toStdString());
    }
    Imprime(lib, nome, *ids, sets);
  }

  void Imprime(Biblioteca& lib, const std::string& nome, const std::vector<std::int64_t>& ids,
               const std::vector<std::pair<std::string, std::string>>& sets) {
    std::string falha;
    report::Document previa;
    std::vector<report::PrintJob> trabalhos;
    // No transaction of the host's while the print reads: only the lots' marks write, at its
    // end, in the transaction that is kept or undone below.
    try {
      session_->Execute("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = 0");
      for (std::int64_t id : ids) {
        db::Params p;
        p.Set("DADOS", db::Value::Integer(id));
        session_->Execute("INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 0 , :DADOS )", p);
      }
      std::unique_ptr<TF_CertificadoInspecao> certificado;
      std::unique_ptr<TF_CertificadoInspecaoAvulsa> avulsa;
      printing::TF_CertificadoInspecao* var_certificado = nullptr;
      printing::TF_CertificadoInspecaoAvulsa* var_avulsa = nullptr;
      std::vector<print::TRDprint*> componentes;
      void* tela = nullptr;
      if (nome.find("_avulso_") != std::string::npos) {
        avulsa = std::make_unique<TF_CertificadoInspecaoAvulsa>(*session_);
        avulsa->Prepara();
        for (const auto& [k, v] : sets) avulsa->Atribui(k, v);
        componentes = {&avulsa->rdprint1};
        var_avulsa = avulsa.get();
        tela = &var_avulsa;
      } else {
        certificado = std::make_unique<TF_CertificadoInspecao>(*session_);
        certificado->Prepara();
        for (const auto& [k, v] : sets) certificado->Atribui(k, v);
        componentes = {&certificado->rdprint1, &certificado->rdprint2};
        var_certificado = certificado.get();
        tela = &var_certificado;
      }
      for (print::TRDprint* componente : componentes) {
        componente->Titulo = "Certificado de Inspeção";
        componente->Abrir();
      }
      if (reinterpret_cast<PrintFn>(lib.Simbolo(nome))(tela) != 0) falha = lib.last_error();
      for (print::TRDprint* componente : componentes) {
        const print::TTrabalhoTexto trabalho = componente->Trabalho();
        componente->Fechar();
        if (!trabalho.Impresso()) continue;
        trabalhos.push_back(print::ImpressaoDoTrabalho(trabalho));
        print::AcrescentaPaginas(previa, trabalho);
      }
    } catch (const std::exception& e) {
      if (falha.empty()) falha = e.what();
    }
    // A document that did not print leaves no lot marked with it.
    if (falha.empty()) session_->Commit();
    else session_->Rollback();
    if (!falha.empty()) {
      QMessageBox::critical(this, "ERP", QString::fromStdString(falha));
      return;
    }
    impressora_ = report::DeploymentPrinter();
    // The printer gets the jobs as the text-mode printer takes them (ESC/P in Epson mode).
    previa_ = std::make_unique<qt::DocumentWindow>(std::move(previa), impressora_.get(), this,
                                                   [trabalhos = std::move(trabalhos)](report::PrintSink& impressora) {
                                                     for (const report::PrintJob& j : trabalhos) impressora.Submit(j);
                                                   });
    previa_->setObjectName("Previa");
    previa_->show();
  }

  void Descarrega() {
    previa_.reset();
    for (auto& lib : bibliotecas_) {
      lib->lib_exit();
      dlclose(lib->handle);
    }
    bibliotecas_.clear();
    if (session_ && session_->InTransaction()) session_->Commit();
  }

  const console::Command c_;
  const host::Logon logon_;
  std::string usuario_;
  std::unique_ptr<db::Session> session_;
  std::vector<std::unique_ptr<Biblioteca>> bibliotecas_;
  QListWidget* lista_;
  QCheckBox* modal_;
  QDialog* certificado_ = nullptr;
  std::unique_ptr<report::PrintSink> impressora_;
  std::unique_ptr<qt::DocumentWindow> previa_;
};

}  // namespace

namespace {
QApplication* g_app = nullptr;
std::string g_runtime;  // the runtime folder made for the session, removed at the end
}

// The ERP's login: the account's password proven by the database (three tries).
std::unique_ptr<QDialog> CriaLogin(const std::string& db, const std::string& usuario, host::Logon& aceito) {
  auto dialogo = std::make_unique<QDialog>();
  QDialog& d = *dialogo;
  d.setObjectName("Login");
  d.setWindowTitle("ERP - Login");
  auto* form = new QFormLayout;
  auto* user = new QLineEdit(QString::fromStdString(usuario));
  user->setObjectName("Usuario");
  auto* senha = new QLineEdit;
  senha->setObjectName("Senha");
  senha->setEchoMode(QLineEdit::Password);
  form->addRow("&Usuário:", user);
  form->addRow("&Senha:", senha);
  auto* erro = new QLabel;
  erro->setObjectName("Erro");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addWidget(erro);
  layout->addWidget(buttons);
  auto tentativas = std::make_shared<int>(0);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d, db, user, senha, erro, tentativas, &aceito] {
    try {
      const std::string nome = user->text().trimmed().toUpper().toStdString();
      std::string segredo = senha->text().toStdString();
      auto s = db::Session::Open(db, nome, segredo);
      aceito = host::Logon{db, nome, std::move(segredo)};
      senha->clear();
      d.accept();
    } catch (const db::DbError& e) {
      erro->setText(QString::fromStdString(e.what()));
      senha->clear();
      if (++*tentativas >= 3) d.reject();
    }
  });
  if (!usuario.empty()) senha->setFocus();
  return dialogo;
}

std::unique_ptr<QMainWindow> CriaJanelaPrincipal(const console::Command& c, const host::Logon& logon) {
  return std::make_unique<JanelaPrincipal>(c, logon);
}

void GaranteAplicacao() {
  if (QApplication::instance() != nullptr) return;
  // Qt keeps per-user runtime files in XDG_RUNTIME_DIR; a session without one gets a private
  // folder of its own.
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    static char pasta[] = "/tmp/orv-runtime-XXXXXX";
    if (mkdtemp(pasta) != nullptr) {
      setenv("XDG_RUNTIME_DIR", pasta, 1);
      g_runtime = pasta;
    }
  }
  // The offscreen platform's notes on what it does not do are no message for the user.
  static const QtMessageHandler anterior = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.startsWith("This plugin does not support")) return;
    if (anterior != nullptr) anterior(tipo, contexto, texto);
  });
  g_app = new QApplication(g_argc, g_argv);
}

TEncerramento::~TEncerramento() {
  delete g_app;
  g_app = nullptr;
  std::error_code ignorado;
  if (!g_runtime.empty()) std::filesystem::remove_all(g_runtime, ignorado);
}

int Gui(const console::Command& c) {
  if (!db::Session::IsServerAddress(c.db) && !std::filesystem::exists(c.db)) {
    std::fprintf(stderr, "erp-host: no database at %s\n", c.db.c_str());
    return 1;
  }
  console::Command comando = c;
  if (comando.libraries.empty()) {
    // The libraries beside the program: ../lib/liborvalis*.so.
    const std::filesystem::path lib = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "lib";
    for (const char* nome : {"liborvalis.so", "liborvalis_2.so"})
      if (std::filesystem::exists(lib / nome)) comando.libraries.push_back((lib / nome).string());
  }
  GaranteAplicacao();
  InstallDatabaseSide();
  host::Logon logon;
  if (CriaLogin(comando.db, comando.user, logon)->exec() != QDialog::Accepted) return 1;
  const std::unique_ptr<QMainWindow> janela = CriaJanelaPrincipal(comando, logon);
  janela->show();
  return QApplication::exec();
}

}  // namespace orv::erp::janelas
