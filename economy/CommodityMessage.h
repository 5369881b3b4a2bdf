#pragma once
// The four messages a commodity opens, and the answers a message box gives.
#include <cstdint>

enum class CommodityMessage : int32_t { NOT_ENOUGH = 0, NOT_ENOUGH_NO_STORE = 1, STORAGE_TOO_SMALL = 2, ALREADY_FULL = 3 };

// Same codes as the message box's results.
enum class CommodityMessageResult : int32_t { OK = 0, CANCEL = 1, CUSTOM1 = 2, CUSTOM2 = 3, CUSTOM3 = 4 };
