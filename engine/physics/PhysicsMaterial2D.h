#pragma once
// Surface properties shared by bodies and colliders. A collider uses its own material, else
// its body's, else the defaults; changes made at run time reach the contacts at the next
// physics step. Scene files give a material as {"friction": f, "bounciness": b}.
#include <memory>

#include "engine/reflect/Class.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

class PhysicsMaterial2D {
  TW_CLASS(PhysicsMaterial2D, void)
public:
  PhysicsMaterial2D() = default;
  PhysicsMaterial2D(float friction_, float bounciness_) : friction(friction_), bounciness(bounciness_) {}
  virtual ~PhysicsMaterial2D() = default;

  // Coulomb friction; two surfaces mix as the square root of the product.
  float friction = 0.4f;
  // Restitution 0 (no bounce) .. 1 (elastic); two surfaces mix as the larger one.
  float bounciness = 0.0f;

  static std::shared_ptr<PhysicsMaterial2D> create(float friction, float bounciness) {
    return std::make_shared<PhysicsMaterial2D>(friction, bounciness);
  }
};

// A material held by a field: null for none, else a new material made from the object.
template <>
struct FieldCodec<std::shared_ptr<PhysicsMaterial2D>> {
  static constexpr FieldKind kind = FieldKind::Struct;
  static JSONNode write(const std::shared_ptr<PhysicsMaterial2D>& v) {
    return v ? writeFields(PhysicsMaterial2D::staticType(), v.get()) : JSONNode::null();
  }
  static bool read(const JSONNode& j, std::shared_ptr<PhysicsMaterial2D>& v, LoadContext* ctx, std::string& err) {
    if (j.isNull()) {
      v.reset();
      return true;
    }
    if (!j.isObject()) return detail::wrongKind("an object", j, err);
    auto m = std::make_shared<PhysicsMaterial2D>();
    if (!readFields(PhysicsMaterial2D::staticType(), m.get(), j, ctx, err)) return false;
    v = std::move(m);
    return true;
  }
  static void remap(std::shared_ptr<PhysicsMaterial2D>&, const RemapTable&) {}
  static const TypeInfo& (*valueType())() { return &PhysicsMaterial2D::staticType; }
};

}  // namespace engine
