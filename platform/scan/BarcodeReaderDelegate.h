#pragma once
// The screen that presented the bar-code reader hears its outcome here and closes it.

#include "platform/scan/ReaderInfo.h"

namespace plat {

class BarcodeReaderController;

class BarcodeReaderDelegate {
  public:
    virtual ~BarcodeReaderDelegate() = default;
    // Once per reader, at the first picture in which a code was found.
    virtual void didFinishPickingMediaWithInfo(BarcodeReaderController& reader, const ReaderInfo& info) = 0;
    // The customer tapped Cancel. Unless overridden, the reader is simply closed.
    virtual void readerDidCancel(BarcodeReaderController& reader);
};

}  // namespace plat
