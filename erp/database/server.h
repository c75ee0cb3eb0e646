#pragma once
// The reference database on a PostgreSQL server: its accounts are the server's login roles
// (SCRAM passwords), the application role TORVA_USER a role without login whose activation
// the server checks against its bcrypt hash (the engine catalog's ORV.ROLE), the package
// routines PL/pgSQL functions of the schema owner (server/packages.sql), and the role holds
// the grants the ERP's database gives it. Internal to erp/database.

#include <cstdint>
#include <string_view>

#include "platform/db/session.h"

namespace orv::erp::servidor {

// Whether the session runs on a server.
bool NoServidor(db::Session& s);

// The account `user` as a login role, with `password` (none when empty; the role then logs on
// by no password), registered in this database; its number for UID. Returns that number.
// ORA-01920 for a role the cluster has that this database has not registered, unless the
// session takes in the cluster's accounts (AceitaContasDoCluster), and always for the
// cluster's superusers and the application role.
std::int64_t CriaConta(db::Session& owner, std::string_view user, std::string_view password);
// From now on CriaConta on this session takes in an account the cluster already has.
void AceitaContasDoCluster(db::Session& owner);
// Only the database's own accounts (CriaConta grants each) log on to it: not every login of
// the cluster.
void ReservaConexoes(db::Session& owner);
// The application role, its password's hash (none: no session enables it with SET ROLE).
void CriaPapel(db::Session& owner, std::string_view role, std::string_view password);
// The package routines, then the grants of the application role on the system's schemas.
void InstalaPacotesEPermissoes(db::Session& owner);
// The trusted tools act as `user` (the connection's account must be the cluster's superuser).
void AtuaComo(db::Session& session, std::string_view user, bool role);

}  // namespace orv::erp::servidor
