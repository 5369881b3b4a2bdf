/*
 * Stores the argument of a call by name as one of a few variant kinds and describes it for
 * messages. Floats widen to double and text is copied, so an Arg does not depend on the caller's
 * buffer.
 */
#include "engine/reflect/Arg.h"

#include "engine/core/Text.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

Arg::Arg(bool v) : _v(v) {}
Arg::Arg(float v) : _v(double(v)) {}
Arg::Arg(double v) : _v(v) {}
// v must not be null.
Arg::Arg(const char* v) : _v(std::string(v)) {}
Arg::Arg(std::string v) : _v(std::move(v)) {}
Arg::Arg(std::string_view v) : _v(std::string(v)) {}

std::string Arg::describe() const {
  struct V {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return cat(i); }
    std::string operator()(double d) const { return cat(d); }
    std::string operator()(const std::string& s) const { return cat('"', s, '"'); }
    std::string operator()(const Ref<Object>& r) const {
      // An empty reference is caught first, so type() is not called through it.
      return r ? cat("object ", r->type().name()) : std::string("destroyed object");
    }
  };
  return std::visit(V{}, _v);
}

}  // namespace engine
