#pragma once
// What a text view asks and tells the object that manages it. Every method has a default.

#include <string>

#include "platform/ui/TextRange.h"

namespace plat {

class TextView;

class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // Asked before typed or pasted text (a typed line break too) replaces the range.
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& replacement) {
        (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

}  // namespace plat
