#pragma once
// Places the children in a grid of equal cells, filling rows (or columns) from a start corner.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
  TW_CLASS(GridLayoutGroup, LayoutGroup)
public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100.0f, 100.0f};       // size of every cell
  Vector2 spacing;                        // gaps between cells
  Corner startCorner = Corner::UpperLeft; // where the first child goes
  Axis startAxis = Axis::Horizontal;      // fill rows first (Horizontal) or columns first
  Constraint constraint = Constraint::Flexible;  // fixed column or row count, or as many as fit
  int constraintCount = 2;                // the fixed count

  void calculateLayoutInputHorizontal() override;
  void calculateLayoutInputVertical() override;
  void setLayoutHorizontal() override { setCellsAlongAxis(0); }
  void setLayoutVertical() override { setCellsAlongAxis(1); }

private:
  void setCellsAlongAxis(int axis);
};

}  // namespace engine
