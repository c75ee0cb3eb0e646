#pragma once
// The page plans of the Calvex certificate's form. The Varuk plant's documents print on its
// edible plan; the Quiloz certificate's form has the same positions in another band.

#include "printing/twolayout/DoisPlanos.h"

namespace orv::printing::twolayout {

TPlanoPagina PlanoCertificadoCalvexComestivel();
TPlanoPagina PlanoCertificadoCalvexNaoComestivel();

}  // namespace orv::printing::twolayout
