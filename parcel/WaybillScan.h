#pragma once
// The camera scan of a waybill number, shared by the home tab and the waybill search screen: the reader
// over the screen, then the code read into the screen's waybill box and recorded in the history.

#include <optional>
#include <string>

#include "platform/scan/BarcodeReaderController.h"
#include "platform/scan/BarcodeReaderDelegate.h"
#include "platform/scan/ReaderInfo.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class WaybillScan {
  public:
    struct Scanned {
        std::string number;
        // The number was not in the history before.
        bool recorded = false;
    };

    // A reader with its defaults, Interleaved 2 of 5 switched off, presented modally over the screen;
    // the delegate hears the result.
    static void present(plat::ViewController& screen, plat::BarcodeReaderDelegate* delegate);

    // The first code read goes into the box, the reader closes, and the number the box then holds is
    // recorded when new. Nothing when the reader found no code. Scanned codes are taken as they are,
    // whatever their length.
    static std::optional<Scanned> take(plat::BarcodeReaderController& reader, const plat::ReaderInfo& info,
                                       plat::TextField* box);
};
