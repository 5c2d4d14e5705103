#pragma once

#include <string>

#include "keel/invocation.hpp"

namespace keel::gtk {

// Appends the answer to a call as the bridge channel carries it: the serialised form of
// protocol::kReplyType, "(bs)", which is the flag byte, then the text and its NUL (the last
// member of a tuple needs no offset). Written straight into the frame, the reply's text is
// copied once instead of four times through a GVariant. The text is well-formed UTF-8 without a
// NUL inside, as a GVariant string must be: a success value is JSON text in ASCII, characters
// beyond it escaped, which the page's engine turns into a string without first widening all of
// it to UTF-16; an error text is cut at a NUL, as its C string was, and ill-formed runs become
// U+FFFD.
void append_answer_body(std::string& out, const Response& response);

}  // namespace keel::gtk
