#pragma once
// The transfer marker on classes. Fields and properties carry it as the registry's
// FieldTransfer flag (`.transfer()`); a class carries it through TW_TRANSFERRABLE(Class) in its
// .cpp, beside TW_REGISTER. The mark is inherited: a class whose base is marked counts as
// marked. Only marked classes are created as nested objects, array elements or "Type" choices.
#include "engine/reflect/Class.h"

namespace engine {
class TypeInfo;
}

class JSONTransferrable {
public:
  // Used by TW_TRANSFERRABLE.
  static bool mark(const engine::TypeInfo& (*typeFn)());
  // Whether the class or one of its bases is marked.
  static bool isMarked(const engine::TypeInfo& type);
};

#define TW_TRANSFERRABLE(Class) \
  static const bool TW_CONCAT(tw_transferrable_, __LINE__) = ::JSONTransferrable::mark(&Class::staticType)
