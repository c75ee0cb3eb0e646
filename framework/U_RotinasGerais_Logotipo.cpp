// LogotipoEmpresa of the shared database routines, apart from them because it decodes the
// picture with the report layer.

#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "platform/data/fields.h"
#include "platform/report/picture.h"
#include "platform/rtl/streams.h"

namespace orv::framework {

std::shared_ptr<const report::Picture> LogotipoEmpresa() {
  try {
    if (framework::DataModule_Library == nullptr) return nullptr;
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("SELECT LOGOTIPO FROM TORVA_FIS.EMPRESA");
    q->SQL().Add(" WHERE CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA");
    q->Open();
    if (q->IsEmpty()) return nullptr;
    auto* blob = dynamic_cast<data::TBlobField*>(&q->FieldByName("LOGOTIPO"));
    if (blob == nullptr || blob->IsNull()) return nullptr;
    rtl::TStringStream bytes;
    blob->SaveToStream(bytes);
    return report::LoadPicture(bytes.DataString());
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace orv::framework
