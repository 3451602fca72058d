#pragma once
// The request signer: a record's JSON text, the signed URL of a request, and the install's random id.
// One instance serves the process (mpubFun); it keeps nothing between calls.

#include <string>
#include <string_view>

#include "service/JsonObject.h"

class PubFunction {
  public:
    static PubFunction& mpubFun();

    template <JsonRecord R>
    std::string stringFormObject(const R& record) const {
        return JsonObject::getJSON(record, JSONWritingPrettyPrinted);
    }

    // The URL that carries the JSON text to the service named by key: blanks and line breaks are taken
    // out of the text (inside values too; the server signs the same stripped text), the text is signed
    // with the app code and the digest secret, and travels percent-escaped.
    std::string encodeURL(std::string_view text, std::string_view key) const;

    // The install's random id under the user-defaults key "randstr", made from the clock on first use.
    std::string getRandnum() const;

  private:
    PubFunction() = default;
};
