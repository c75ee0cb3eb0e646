#include "framework/U_Logotipo.h"

#include "platform/data/fields.h"
#include "platform/data/query.h"
#include "platform/rtl/streams.h"

namespace orv::framework {

std::shared_ptr<const report::Picture> LogotipoEmpresa(data::TDBSession& session) {
  try {
    data::TQuery q(&session);
    q.DatabaseName = "Data_Base";
    q.SQL().Add("SELECT LOGOTIPO FROM TORVA_FIS.EMPRESA");
    q.SQL().Add(" WHERE CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA");
    q.Open();
    if (q.IsEmpty()) return nullptr;
    auto* blob = dynamic_cast<data::TBlobField*>(&q.FieldByName("LOGOTIPO"));
    if (blob == nullptr || blob->IsNull()) return nullptr;
    rtl::TStringStream bytes;
    blob->SaveToStream(bytes);
    return report::LoadPicture(bytes.DataString());
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace orv::framework
