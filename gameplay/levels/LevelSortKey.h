#pragma once
// The place of a level in every ordered list: by the record's "order", then by the record's
// position in the catalog. Two records never compare equal because their positions differ.

struct LevelSortKey {
  int dataOrder = 0;      // position of the record in the catalog, from 0
  int priorityOrder = 0;  // the record's "order" (lower first)

  bool operator<(const LevelSortKey& o) const {
    if (priorityOrder != o.priorityOrder) return priorityOrder < o.priorityOrder;
    return dataOrder < o.dataOrder;
  }
  bool operator==(const LevelSortKey& o) const = default;
};
