/*
 * Holds the process-wide set of service pointers, all null until install replaces it whole.
 */
#include "engine/services/Services.h"

namespace engine {

namespace {
ServiceSet& slots() {
  static ServiceSet s;
  return s;
}
}  // namespace

void Services::install(const ServiceSet& services) { slots() = services; }

const ServiceSet& Services::installed() { return slots(); }

}  // namespace engine
