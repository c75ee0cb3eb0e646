#include "platform/data/database.h"

#include <algorithm>

#include "platform/data/transaction.h"

namespace orv::data {

// ---- TDBSession ----------------------------------------------------------------------------

TDBSession::~TDBSession() {
  for (TDatabase* db : databases_) db->session_ = nullptr;
}

TDBSession* TDBSession::Of(const rtl::TComponent* component) {
  for (const rtl::TComponent* c = component; c != nullptr; c = c->Owner()) {
    if (auto* s = dynamic_cast<const TDBSession*>(c)) return const_cast<TDBSession*>(s);
    for (int i = 0; i < c->ComponentCount(); ++i)
      if (auto* s = dynamic_cast<TDBSession*>(c->Components(i))) return s;
  }
  return nullptr;
}

TDatabase* TDBSession::FindDatabase(std::string_view name) const {
  for (TDatabase* db : databases_)
    if (SameName(db->DatabaseName, name)) return db;
  return nullptr;
}

TDatabase& TDBSession::Databases(int index) const {
  CheckListIndex(index, DatabaseCount());
  return *databases_[static_cast<std::size_t>(index)];
}

// ---- TDatabase -----------------------------------------------------------------------------

TDatabase::TDatabase(rtl::TComponent* owner) : rtl::TComponent(owner), session_(nullptr) {
  rtl::AddTransactionHolder(*this);
}

TDatabase::TDatabase(TDBSession* session) : rtl::TComponent(nullptr), session_(nullptr) {
  rtl::AddTransactionHolder(*this);
  SetSession(session);
}

void TDatabase::AfterConstruction() {
  if (!session_) SetSession(TDBSession::Of(Owner()));
}

void TDatabase::SetSession(TDBSession* session) {
  if (session_ == session) return;
  if (session_) std::erase(session_->databases_, this);
  session_ = session;
  if (session_) session_->databases_.push_back(this);
}

TDatabase::~TDatabase() {
  rtl::RemoveTransactionHolder(*this);
  CloseDataSets();
  engine_.reset();
  for (TDBDataSet* ds : users_) ds->database_ = nullptr;
  if (session_) std::erase(session_->databases_, this);
}

void TDatabase::CheckActive() const {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", Name());
}

void TDatabase::CheckInactive() const {
  if (Connected()) DatabaseError("Cannot perform this operation on an open database", Name());
}

void TDatabase::SetParams(const rtl::TStringList& params) {
  CheckInactive();
  params_ = params;
}

void TDatabase::SetParamValue(std::string_view name, std::string_view value) {
  CheckInactive();
  params_.SetValue(name, value);
}

void TDatabase::Open() {
  if (Connected()) return;
  if (BeforeConnect) BeforeConnect(*this);
  engine_ = CallEngine([&] {
    return db::Session::Open(ConnectParam("SERVER NAME"), ConnectParam("USER NAME"),
                             ConnectParam("PASSWORD"));
  });
  try {
    if (AfterConnect) AfterConnect(*this);
  } catch (...) {
    CloseDataSets();
    engine_.reset();
    throw;
  }
}

void TDatabase::Close() {
  if (!Connected()) return;
  if (BeforeDisconnect) BeforeDisconnect(*this);
  CloseDataSets();
  lock_pending_ = false;
  if (engine_->owns_connection() && engine_->InTransaction()) {
    try {
      engine_->Rollback();
    } catch (const db::DbError&) {
      // The connection goes anyway; closing it ends the transaction.
    }
  }
  engine_.reset();
  if (AfterDisconnect) AfterDisconnect(*this);
}

db::Handle* TDatabase::Handle() const { return engine_ ? engine_->handle() : nullptr; }

void TDatabase::SetHandle(db::Handle* handle) {
  if (Connected()) Close();
  lock_pending_ = false;
  if (handle) engine_ = CallEngine([&] { return db::Session::Attach(handle); });
}

db::Session& TDatabase::Engine() const {
  CheckActive();
  return *engine_;
}

bool TDatabase::InTransaction() const { return engine_ && (lock_pending_ || engine_->InTransaction()); }

bool TDatabase::TransactionOpen() const { return engine_ && engine_->InTransaction(); }

std::string TDatabase::HolderName() const {
  const std::string name = Name().empty() ? DatabaseName : Name();
  return name.empty() ? std::string("a database") : name;
}

void TDatabase::StartTransaction() {
  CheckActive();
  CallEngine([&] { engine_->StartTransaction(); });
}

void TDatabase::StartTransactionAtFirstWrite() {
  CheckActive();
  if (InTransaction()) DatabaseError("transaction already active", Name());
  lock_pending_ = true;
}

db::Session& TDatabase::EngineFor(std::string_view sql) {
  CheckActive();
  if (lock_pending_ && CallEngine([&] { return engine_->MayWrite(sql); })) {
    lock_pending_ = false;
    if (!engine_->InTransaction()) CallEngine([&] { engine_->StartTransaction(); });
  }
  return *engine_;
}

void TDatabase::Commit() {
  CheckActive();
  lock_pending_ = false;
  CallEngine([&] { engine_->Commit(); });
}

void TDatabase::Rollback() {
  CheckActive();
  lock_pending_ = false;
  CallEngine([&] { engine_->Rollback(); });
}

void TDatabase::ApplyUpdates(const std::vector<TDataSet*>& datasets) {
  if (!Connected()) Open();
  Transaction transacao(*this, Joined::EndedWithSave);
  for (TDataSet* ds : datasets) ds->ApplyUpdates();
  transacao.Commit();
  for (TDataSet* ds : datasets) ds->CommitUpdates();
}

int TDatabase::Execute(std::string_view sql, TParams* params) {
  if (!Connected()) Open();
  db::Params binds = params ? params->ToEngine() : db::Params{};
  db::Session& engine = EngineFor(sql);
  const std::int64_t rows = CallEngine([&] { return engine.Execute(sql, binds); });
  if (params) params->ReadBack(binds);
  return static_cast<int>(rows);
}

int TDatabase::DataSetCount() const {
  return static_cast<int>(
      std::count_if(users_.begin(), users_.end(), [](const TDBDataSet* ds) { return ds->Active(); }));
}

TDBDataSet& TDatabase::DataSets(int index) const {
  CheckListIndex(index, DataSetCount());
  int i = 0;
  for (TDBDataSet* ds : users_)
    if (ds->Active() && i++ == index) return *ds;
  return *users_.front();  // not reached: the index was checked
}

void TDatabase::CloseDataSets() {
  const std::vector<TDBDataSet*> copy = users_;
  for (TDBDataSet* ds : copy)
    if (std::find(users_.begin(), users_.end(), ds) != users_.end()) ds->Close();
}

// ---- TDBDataSet ----------------------------------------------------------------------------

TDBDataSet::~TDBDataSet() {
  CloseQuietly();
  Bind(nullptr);
}

void TDBDataSet::Bind(TDatabase* database) {
  if (database_ == database) return;
  if (database_) std::erase(database_->users_, this);
  database_ = database;
  if (database_) database_->users_.push_back(this);
}

void TDBDataSet::SetDatabase(TDatabase* database) {
  Close();
  direct_ = database != nullptr;
  Bind(database);
}

TDatabase& TDBDataSet::OpenDatabase() {
  if (!direct_) {
    const TDBSession* session = Session();
    TDatabase* found = session ? session->FindDatabase(DatabaseName) : nullptr;
    if (!found) DatabaseError("Unknown database: " + DatabaseName, Name());
    Bind(found);
  }
  if (!database_) DatabaseError("Unknown database: " + DatabaseName, Name());
  if (!database_->Connected()) database_->Open();
  return *database_;
}

}  // namespace orv::data
