#pragma once
// The parts of the layout system, as plain interfaces found on an object's components.
// Sizes below 0 mean "no opinion" (another element on the object, or the default, decides).
namespace engine {

// Something with a minimum, preferred and flexible size.
class ILayoutElement {
public:
  virtual ~ILayoutElement() = default;
  // Called children first before the sizes along that axis are read.
  virtual void calculateLayoutInputHorizontal() {}
  virtual void calculateLayoutInputVertical() {}
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Among elements of one object, the highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

// Sets rectangles: its own (a self controller) or its children's (a group). Called parents first.
class ILayoutController {
public:
  virtual ~ILayoutController() = default;
  virtual void setLayoutHorizontal() = 0;
  virtual void setLayoutVertical() = 0;
};
// A controller of its own rectangle; runs before the groups of the same object.
class ILayoutSelfController : public ILayoutController {};

// An element that asks its parent's group to leave it alone.
class ILayoutIgnorer {
public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
