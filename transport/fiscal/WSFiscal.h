#pragma once
// The units of the fiscal-document ports: INFe (WSNFe), ICTe (WSCTe) and IMDFe (WSMDFe), each
// with the contract's types its port uses.

#include "transport/Unidade.h"

namespace orv::transport {

TUnidade& WSNFe();
TUnidade& WSCTe();
TUnidade& WSMDFe();

}  // namespace orv::transport
