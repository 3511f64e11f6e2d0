#pragma once
// Record display reads the locators (store/locator.h) under their short
// name: its openers, page assembler and list cache say locator::.
#include "store/locator.h"

namespace display {
namespace locator = store::locator;
}  // namespace display
