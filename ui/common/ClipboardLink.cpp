/*
 * Reads the clipboard's plain text and keeps it only when LinkService accepts it as a link; with
 * no clipboard available it gives none.
 */
#include "ui/common/ClipboardLink.h"

#include "acquire/LinkService.h"

#include <QClipboard>
#include <QGuiApplication>

namespace brevora {

std::optional<QString> clipboardLink()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return std::nullopt;
    }
    return LinkService::acceptedLink(clipboard->text(QClipboard::Clipboard));
}

} // namespace brevora
