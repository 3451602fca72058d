#include "platform/ui/DrawContext.h"

namespace plat {
namespace {
// Drawing happens on the main thread only.
DrawContext* currentContext = nullptr;
}  // namespace

DrawContext* DrawContext::current() { return currentContext; }
void DrawContext::setCurrent(DrawContext* context) { currentContext = context; }

}  // namespace plat
