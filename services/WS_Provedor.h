#pragma once
// The seven data-provider operations that the maker's SOAP services carry (ISDMCep, ISDM):
// their parameter tables, shared by the interfaces that declare them.

#include "platform/soap/soap.h"

namespace orv::services::provedor {

using soap::ParamDir;
using soap::ParamInfo;

inline constexpr ParamInfo kApplyUpdates[] = {{"ProviderName", &soap::xsString},
                                              {"Delta", &soap::xsAnyType},
                                              {"MaxErrors", &soap::xsInt},
                                              {"OwnerData", &soap::xsAnyType, ParamDir::InOut},
                                              {"ErrorCount", &soap::xsInt, ParamDir::Out}};
inline constexpr ParamInfo kGetRecords[] = {{"ProviderName", &soap::xsString},
                                            {"Count", &soap::xsInt},
                                            {"Options", &soap::xsInt},
                                            {"CommandText", &soap::xsString},
                                            {"Params", &soap::xsAnyType, ParamDir::InOut},
                                            {"OwnerData", &soap::xsAnyType, ParamDir::InOut},
                                            {"RecsOut", &soap::xsInt, ParamDir::Out}};
inline constexpr ParamInfo kDataRequest[] = {{"ProviderName", &soap::xsString}, {"Data", &soap::xsAnyType}};
inline constexpr ParamInfo kGetParams[] = {{"ProviderName", &soap::xsString},
                                           {"OwnerData", &soap::xsAnyType, ParamDir::InOut}};
inline constexpr ParamInfo kRowRequest[] = {{"ProviderName", &soap::xsString},
                                            {"Row", &soap::xsAnyType},
                                            {"RequestType", &soap::xsInt},
                                            {"OwnerData", &soap::xsAnyType, ParamDir::InOut}};
inline constexpr ParamInfo kExecute[] = {{"ProviderName", &soap::xsString},
                                         {"CommandText", &soap::xsString},
                                         {"Params", &soap::xsAnyType, ParamDir::InOut},
                                         {"OwnerData", &soap::xsAnyType, ParamDir::InOut}};

// The seven methods, in the services' order, as the first entries of an interface's table.
#define ORV_METODOS_PROVEDOR                                                                       \
  {"AS_ApplyUpdates", orv::services::provedor::kApplyUpdates, &orv::soap::xsAnyType},              \
      {"AS_GetRecords", orv::services::provedor::kGetRecords, &orv::soap::xsAnyType},              \
      {"AS_DataRequest", orv::services::provedor::kDataRequest, &orv::soap::xsAnyType},            \
      {"AS_GetProviderNames", {}, &orv::soap::xsAnyType},                                          \
      {"AS_GetParams", orv::services::provedor::kGetParams, &orv::soap::xsAnyType},                \
      {"AS_RowRequest", orv::services::provedor::kRowRequest, &orv::soap::xsAnyType},              \
      {"AS_Execute", orv::services::provedor::kExecute, nullptr}

}  // namespace orv::services::provedor
