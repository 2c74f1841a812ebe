#pragma once

#include <algorithm>

namespace brevora {

// The rules of the reader's text column: a measure of about seventy characters, centred in whatever width
// the reader column has, and where to scroll so that a found match is in view.
struct ReaderColumn
{
    static constexpr int charactersPerLine = 70;
    // Space between the text and the column's edge, on each side.
    static constexpr double padding = 16;

    // The text's width with its padding: the whole column when it is narrower than the measure.
    static double textWidth(double availableWidth, double averageCharacterWidth)
    {
        const double measure = charactersPerLine * std::max(0.0, averageCharacterWidth) + 2 * padding;
        return std::max(0.0, std::min(availableWidth, measure));
    }
    static double textLeft(double availableWidth, double textWidth)
    {
        return std::max(0.0, (availableWidth - textWidth) / 2);
    }

    // The scroll position that shows the span from top to top + height: unchanged when it is in view
    // already, else with the span a third of the way down the view, within the content's bounds.
    static double scrollToShow(double top, double height, double viewTop, double viewHeight,
                               double contentHeight)
    {
        if (top >= viewTop && top + height <= viewTop + viewHeight) {
            return viewTop;
        }
        const double wanted = top - viewHeight / 3;
        return std::clamp(wanted, 0.0, std::max(0.0, contentHeight - viewHeight));
    }
};

} // namespace brevora
