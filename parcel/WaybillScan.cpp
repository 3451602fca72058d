/*
 * Presents a barcode reader modally with a given delegate, and turns a reader result into a
 * waybill number. take fills the optional box from the first symbol, closes the reader and records
 * the number in BillHistory.
 */
#include "parcel/WaybillScan.h"

#include <memory>

#include "parcel/BillHistory.h"

void WaybillScan::present(plat::ViewController& screen, plat::BarcodeReaderDelegate* delegate) {
    auto reader = std::make_shared<plat::BarcodeReaderController>();
    reader->setReaderDelegate(delegate);
    reader->scanner().setConfig(plat::Symbology::I25, plat::ScannerConfig::Enable, 0);
    screen.presentModalViewController(reader, true);
}

std::optional<WaybillScan::Scanned> WaybillScan::take(plat::BarcodeReaderController& reader,
                                                      const plat::ReaderInfo& info, plat::TextField* box) {
    // With no symbols the reader stays open and the box is left untouched.
    if (info.symbols.empty()) return std::nullopt;
    if (box != nullptr) box->setText(info.symbols.front().data);
    reader.dismissModalViewControllerAnimated(true);
    Scanned scanned;
    // The number is read back from the box, so what gets recorded is the box's own text after
    // setText. Without a box, the raw symbol data is used.
    scanned.number = box != nullptr ? box->text() : info.symbols.front().data;
    scanned.recorded = BillHistory::record(scanned.number);
    return scanned;
}
