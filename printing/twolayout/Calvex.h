#pragma once
// What the Calvex firm's plants share: the edible plan of the Calvex certificate's form,
// which the Varuk plant's certificate and guide print on in both plans.

#include "printing/twolayout/DoisPlanos.h"

namespace orv::printing::twolayout {

TPlanoPagina PlanoCertificadoCalvexComestivel();

}  // namespace orv::printing::twolayout
