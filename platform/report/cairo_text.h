#pragma once
// The one place fonts meet cairo: the PDF writer sets text and the layout measures it with
// the same face and size.

#include <cairo.h>

#include "platform/report/pages.h"

namespace orv::report::detail {

// Selects font on cr, whose user units are pixels.
void SelectFont(cairo_t* cr, const Font& font);

}  // namespace orv::report::detail
