#pragma once

#include "tests/support/TinyPdf.h"

#include <QByteArray>
#include <QString>

namespace brevora::test {

// Small documents that are no web pages, each long enough for its language to be told.

// A report in German: three pages under a running head, page numbers, a word split at a line end.
inline TinyPdf germanReport()
{
    TinyPdf pdf;
    pdf.title = QStringLiteral("Eulen im Winterwald");
    pdf.pages = {
        {QStringLiteral("Forstbericht 2026"),
         QStringLiteral("Die Eulen jagen in der Nacht und h\u00f6ren ihre Beute"),
         QStringLiteral("auch unter einer dicken Schneedecke, ohne sie zu sehen."),
         QStringLiteral("Seite 1")},
        {QStringLiteral("Forstbericht 2026"), QStringLiteral("Ihre weichen Federn d\u00e4mp-"),
         QStringLiteral("fen jedes Ger\u00e4usch, deshalb bemerken die M\u00e4use sie nicht."),
         QStringLiteral("Seite 2")},
        {QStringLiteral("Forstbericht 2026"),
         QStringLiteral("Im Fr\u00fchjahr br\u00fcten die V\u00f6gel in alten"),
         QStringLiteral("B\u00e4umen und ziehen dort ihre Jungen gro\u00df."), QStringLiteral("Seite 3")},
    };
    return pdf;
}

// A note in English without a metadata title: its first line is the title.
inline TinyPdf englishNote()
{
    TinyPdf pdf;
    pdf.pages = {{QStringLiteral("Barn Owls in Old Farm Buildings"),
                  QStringLiteral("Barn owls nest in old farm buildings and hunt over the fields at dusk."),
                  QStringLiteral("Farmers welcome them because a single pair catches thousands of mice.")}};
    return pdf;
}

// The German report as a scan: the pages show an image and hold no text.
inline TinyPdf scannedReport()
{
    TinyPdf pdf = germanReport();
    pdf.imageOnly = true;
    return pdf;
}

inline TinyPdf lockedReport()
{
    TinyPdf pdf = germanReport();
    pdf.encrypted = true;
    return pdf;
}

// The first half of the German report, as a download cut off.
inline QByteArray truncatedReport()
{
    const QByteArray whole = germanReport().bytes();
    return whole.left(whole.size() / 2);
}

// A plain-text page in French, as an RFC or a README is served.
inline const QByteArray frenchText =
    "\n   Les chouettes de la for\xc3\xaat   \n\n"
    "Les chouettes chassent la nuit et entendent leurs proies sous la neige sans les voir.\n"
    "Leurs plumes tr\xc3\xa8s douces \xc3\xa9touffent chaque bruit, et les souris ne les remarquent pas.\n";

inline const QString noTextReason =
    QStringLiteral("This PDF has no text to read (it may be a scanned image)");
inline const QString lockedReason =
    QStringLiteral("This PDF is encrypted: it cannot be read without its password");
inline const QString truncatedReason =
    QStringLiteral("This PDF is damaged: it ends before its end-of-file marker (it may have been cut off)");

} // namespace brevora::test
