#include "services/WS_PamCard.h"

namespace orv::services::pamcard {

using namespace orv::soap;

constexpr FieldInfo kFieldTOFields[] = {
    Field<&fieldTO::Fkey, &fieldTO::Fkey_Specified>("key", xsString, kOptional | kUnqualified),
    Field<&fieldTO::Fvalue, &fieldTO::Fvalue_Specified>("value", xsString, kOptional | kUnqualified),
};
const ClassInfo fieldTO::kClassInfo{"fieldTO", nullptr, kFieldTOFields, Create<fieldTO>};
const ArrayInfo responseTOInfo{"responseTO", fieldTO::kClassInfo};

constexpr FieldInfo kRequestTOFields[] = {
    Field<&requestTO::Fcontext, &requestTO::Fcontext_Specified>("context", xsString, kOptional | kUnqualified),
    Field<&requestTO::Ffields, &requestTO::Ffields_Specified>("fields", responseTOInfo,
                                                              kOptional | kUnbounded | kNillable | kUnqualified),
};
const ClassInfo requestTO::kClassInfo{"requestTO", nullptr, kRequestTOFields, Create<requestTO>};

namespace {
constexpr ParamInfo kExecute[] = {{"arg0", &requestTO::kClassInfo}};
constexpr MethodInfo kMethods[] = {{"execute", kExecute, &responseTOInfo}};
}  // namespace

const InterfaceInfo WSTransacional{"WSTransacional", "{6A1E83E2-52A8-4B0E-9C41-2D8E5C7B11A1}", kMethods};

void Registra() {
  InvRegistry().RegisterInterface(WSTransacional, kNamespace);
  InvRegistry().RegisterInvokeOptions(WSTransacional, ioDocument);
  InvRegistry().RegisterMethodInfo(WSTransacional, "execute", "", "[ReturnName=\"return\"]", kOptional | kUnqualified);
  InvRegistry().RegisterParamInfo(WSTransacional, "execute", "arg0", "", "", kUnqualified);
  InvRegistry().RegisterParamInfo(WSTransacional, "execute", "return", "", "[ArrayItemName=\"fields\"]",
                                  kOptional | kUnqualified);
  RemClassRegistry().RegisterXSClass(requestTO::kClassInfo, kNamespace, "requestTO");
  RemClassRegistry().RegisterXSClass(fieldTO::kClassInfo, kNamespace, "fieldTO");
  RemClassRegistry().RegisterXSInfo(responseTOInfo, kNamespace, "responseTO");
  RemClassRegistry().RegisterExternalPropName(requestTO::kClassInfo, "fields", "[ArrayItemName=\"fields\"]");
}

}  // namespace orv::services::pamcard
