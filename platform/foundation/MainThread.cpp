/*
 * In debug builds, stops the program with qFatal, naming the calling function, when a guarded
 * function is entered off the main thread.
 */
#include "MainThread.h"

#include "Dispatch.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace platform {

#ifndef NDEBUG
void assertMainThread(std::source_location where) {
    if (QCoreApplication::instance() && !isMainThread())
        qFatal("%s is called off the main thread (%s:%u)", where.function_name(), where.file_name(),
               unsigned(where.line()));
}
#endif

}  // namespace platform
