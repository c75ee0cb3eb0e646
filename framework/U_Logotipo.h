#pragma once
// The session company's logo, as the default report layout prints it in its page header.

#include <memory>

#include "platform/data/database.h"
#include "platform/report/picture.h"

namespace orv::framework {

// The LOGOTIPO of the session's company (TORVA.PKG_TORVA.GET_EMPRESA), decoded; null when
// there is no such company, the column is Null, or anything fails (errors are swallowed: a
// report without its logo still prints). session: where "Data_Base" is found.
std::shared_ptr<const report::Picture> LogotipoEmpresa(data::TDBSession& session);

}  // namespace orv::framework
