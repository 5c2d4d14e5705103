// Built as the program's own sources are: keel's public headers and the program's folders are
// found, and keel's core is not.
#include "config/application_context.hpp"
#include "keel/builder.hpp"
#include "keel/core/app.hpp"
