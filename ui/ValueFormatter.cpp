/*
 * Makes the three formatters reflected fields under their member names, with no further logic.
 */
#include "ui/ValueFormatter.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(ValueFormatter) {
  r.field("timespanFormat", &ValueFormatter::timespanFormat);
  r.field("numberFormat", &ValueFormatter::numberFormat);
  r.field("dateTimeFormat", &ValueFormatter::dateTimeFormat);
}
