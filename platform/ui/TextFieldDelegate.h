#pragma once
// What a text field asks and tells the object that manages it. Every method has a default.

#include <string>

#include "platform/ui/TextRange.h"

namespace plat {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Asked before typed or pasted text replaces the range; no keeps the text as it is.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& replacement) {
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    // The Return key; the answer decides whether editing-did-end-on-exit actions run.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace plat
