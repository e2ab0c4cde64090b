// ResizePlaceArray at 0 places: realloc(p, 0) may free p and return null, which would read as an
// allocation failure and leave the caller holding a freed array; the function asks for one place
// instead, so the array stays live and its first place keeps its value.
#include "containers/PlaceArray.h"

#include <gtest/gtest.h>

namespace ai {
namespace {

TEST(PlaceArray, ResizingToNoPlacesKeepsALiveArray) {
  void** array = static_cast<void**>(ResizePlaceArray(nullptr, 4));
  array[0] = &array;
  void** emptied = nullptr;
  ASSERT_NO_THROW(emptied = static_cast<void**>(ResizePlaceArray(array, 0)));
  ASSERT_NE(emptied, nullptr);
  EXPECT_EQ(emptied[0], static_cast<void*>(&array));
  ReleasePlaceArray(emptied);
}

}  // namespace
}  // namespace ai
