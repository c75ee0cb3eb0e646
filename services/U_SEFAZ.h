#pragma once
// TF_SEFAZ, "Consulta Cadastro": the state taxpayer-registry lookup. The order list creates
// one, owned by itself, keeps it for its whole life without showing it, and frees it with
// itself. This is the form's frame; the registry consultation comes with the service clients.

#include "platform/ui/form.h"

namespace orv::services {

class TF_SEFAZ : public ui::TForm {
 public:
  explicit TF_SEFAZ(ui::TComponent* owner);
};

}  // namespace orv::services
