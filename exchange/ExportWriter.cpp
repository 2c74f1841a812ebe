/*
 * Turns a device write that takes fewer bytes than given into an error carrying the device's own
 * reason.
 */
#include "exchange/ExportWriter.h"

namespace brevora {

Status<> ExportWriter::writeAll(QIODevice &device, QByteArrayView bytes)
{
    if (device.write(bytes.data(), bytes.size()) != bytes.size()) {
        return Error{QStringLiteral("the export cannot be written (%1)").arg(device.errorString())};
    }
    return Done{};
}

} // namespace brevora
