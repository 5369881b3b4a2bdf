/*
 * Reports the grid's size from its column and row counts, then places the children cell by cell.
 * The horizontal layout pass only sets anchors and sizes; the vertical one computes both
 * coordinates, as a cell's position depends on both counts. With a Flexible constraint the row
 * count is derived from the group's current width, so the width must be settled before the
 * vertical input is calculated.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/reflect/Registry.h"

namespace engine {

TW_REGISTER(GridLayoutGroup) {
  r.field("cellSize", &GridLayoutGroup::cellSize);
  r.field("spacing", &GridLayoutGroup::spacing);
  r.field("startCorner", &GridLayoutGroup::startCorner);
  r.field("startAxis", &GridLayoutGroup::startAxis);
  r.field("constraint", &GridLayoutGroup::constraint);
  r.field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Rounds up: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows.
int ceilDiv(int n, int d) { return d <= 0 ? n : (n + d - 1) / d; }
}  // namespace

void GridLayoutGroup::calculateLayoutInputHorizontal() {
  LayoutGroup::calculateLayoutInputHorizontal();
  int n = int(_children.size());
  int count = std::max(1, constraintCount);
  int minCols, prefCols;
  if (constraint == Constraint::FixedColumnCount) {
    minCols = prefCols = count;
  } else if (constraint == Constraint::FixedRowCount) {
    minCols = prefCols = ceilDiv(n, count);
  } else {
    minCols = 1;
    // Aims for a roughly square grid: 10 children give a root of 3.16, so 4 preferred columns.
    prefCols = int(std::ceil(std::sqrt(float(n))));
  }
  float pad = float(padding.horizontal());
  // Each column brings a gap and the last one is taken off again: 3 columns of 100 with spacing 10
  // need 330 - 10 = 320, plus padding.
  setTotals(pad + (cellSize.x + spacing.x) * float(minCols) - spacing.x,
            pad + (cellSize.x + spacing.x) * float(prefCols) - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::calculateLayoutInputVertical() {
  int n = int(_children.size());
  int count = std::max(1, constraintCount);
  int minRows;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = ceilDiv(n, count);
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = count;
  } else {
    float width = ownSize().x;
    // One gap is added to the width because a row has one gap fewer than cells, and 0.001 keeps
    // rounding from losing an exact fit: (320 + 10 + 0.001) / 110 floors to 3.
    int perRow = std::max(1, int(std::floor((width - float(padding.horizontal()) + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    minRows = ceilDiv(n, perRow);
  }
  float space = float(padding.vertical()) + (cellSize.y + spacing.y) * float(minRows) - spacing.y;
  setTotals(space, space, -1.0f, 1);
}

void GridLayoutGroup::setCellsAlongAxis(int axis) {
  int n = int(_children.size());
  if (axis == 0) {
    // Sizes first; positions need both axes, so they go in the vertical pass.
    for (RectTransform* c : _children) {
      // With both anchors on one point, sizeDelta is the child's size whatever the group measures.
      c->setAnchorMin({0.0f, 1.0f});
      c->setAnchorMax({0.0f, 1.0f});
      c->setSizeDelta(cellSize);
    }
    return;
  }
  if (n == 0) return;
  Vector2 own = ownSize();
  int count = std::max(1, constraintCount);
  auto fit = [&](float space, int pad, float cell, float gap) {
    if (cell + gap <= 0.0f) return INT_MAX;
    return std::max(1, int(std::floor((space - float(pad) + gap + 0.001f) / (cell + gap))));
  };
  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = count;
    if (n > cellsX) cellsY = ceilDiv(n, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = count;
    if (n > cellsY) cellsX = ceilDiv(n, cellsY);
  } else {
    cellsX = fit(own.x, padding.horizontal(), cellSize.x, spacing.x);
    cellsY = fit(own.y, padding.vertical(), cellSize.y, spacing.y);
  }
  // Relies on the order of Corner: odd values are the right-hand corners, values from 2 up the
  // lower ones.
  int cornerX = int(startCorner) % 2;
  int cornerY = int(startCorner) / 2;
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMain = cellsX;
    // Counts only the cells in use, so that alignment works on the occupied block: 2 children in a
    // 3-column grid give a block 2 wide.
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, ceilDiv(n, perMain));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, ceilDiv(n, perMain));
  }
  Vector2 required{float(actualX) * cellSize.x + float(actualX - 1) * spacing.x,
                   float(actualY) * cellSize.y + float(actualY - 1) * spacing.y};
  Vector2 start{startOffset(0, required.x), startOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors the index within the block: with 3 columns from UpperRight, child 3 has px 0, which
    // becomes 2, in the second row.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    setChildAlongAxis(_children[size_t(i)], 0, start.x + (cellSize.x + spacing.x) * float(px), cellSize.x);
    setChildAlongAxis(_children[size_t(i)], 1, start.y + (cellSize.y + spacing.y) * float(py), cellSize.y);
  }
}

}  // namespace engine
