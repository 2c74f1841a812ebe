#pragma once

#include <QCoreApplication>
#include <QString>

#include <limits>

namespace brevora {

// The rules of the detail column's layout and toolbar: when the web page fits beside the summary,
// how wide each column may be, and which symbol each toolbar item shows.
struct DetailLayout
{
    // The detail area needs this width for the web page to appear beside the summary.
    static constexpr double webViewThreshold = 880;
    static constexpr double readerMinimumWithWebView = 560;
    static constexpr double readerMinimumAlone = 320;
    static constexpr double webViewMinimum = 320;

    static bool showsWebView(double availableWidth) { return availableWidth >= webViewThreshold; }
    static double readerMinimumWidth(bool showWebView)
    {
        return showWebView ? readerMinimumWithWebView : readerMinimumAlone;
    }
    // The web column collapses to nothing when hidden from the toolbar or when the area is too narrow.
    static bool webColumnCollapsed(bool hideWebView, bool showWebView) { return hideWebView || !showWebView; }
    static double webColumnMinimumWidth(bool hideWebView, bool showWebView)
    {
        return webColumnCollapsed(hideWebView, showWebView) ? 0 : webViewMinimum;
    }
    static double webColumnMaximumWidth(bool hideWebView, bool showWebView)
    {
        return webColumnCollapsed(hideWebView, showWebView) ? 0 : std::numeric_limits<double>::infinity();
    }
    // With the web column open, the two columns share the detail area evenly.
    static double webColumnPreferredWidth(bool hideWebView, bool showWebView, double availableWidth)
    {
        return webColumnCollapsed(hideWebView, showWebView) ? 0 : availableWidth / 2;
    }
    static double readerPreferredWidth(bool hideWebView, bool showWebView, double availableWidth)
    {
        return availableWidth - webColumnPreferredWidth(hideWebView, showWebView, availableWidth);
    }
    // A page hidden from the toolbar is not loaded at all; one that is only too narrow to show stays loaded.
    static bool loadsWebPage(bool hideWebView) { return !hideWebView; }

    static QString favoriteSymbol(bool isFavorite)
    {
        return isFavorite ? QStringLiteral("star.fill") : QStringLiteral("star");
    }
    // While a load runs the toolbar offers stop instead of reload.
    static QString reloadSymbol(int loadingCount)
    {
        return loadingCount < 1 ? QStringLiteral("arrow.clockwise") : QStringLiteral("xmark");
    }

    static QString loadFailureMessage(const QString &description)
    {
        return QCoreApplication::translate("DetailLayout", "Failed to fetch and read content: %1")
            .arg(description);
    }
};

} // namespace brevora
