#include "acquire/YouTubeLink.h"

#include <gtest/gtest.h>

using namespace brevora;

namespace {

struct LinkCase
{
    const char *link;
    bool isVideoLink;
    std::optional<const char *> videoId;
};

class VideoLink : public testing::TestWithParam<LinkCase>
{
};

} // namespace

TEST_P(VideoLink, RecognisesTheShapesAndTakesTheId)
{
    const QString link = QString::fromUtf8(GetParam().link);
    EXPECT_EQ(isYouTubeLink(link), GetParam().isVideoLink);
    const std::optional<QString> id = extractVideoId(link);
    if (GetParam().videoId) {
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, QString::fromUtf8(*GetParam().videoId));
    } else {
        EXPECT_FALSE(id.has_value()) << id->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, VideoLink,
    testing::Values(LinkCase{"https://www.youtube.com/watch?v=abc", true, "abc"},
                    LinkCase{"https://m.youtube.com/watch?v=abc&t=10", true, "abc"},
                    LinkCase{"https://youtube.com/watch?t=5&v=GJLlxj_dtq8", true, "GJLlxj_dtq8"},
                    LinkCase{"https://www.youtube.com/watch?v", false, std::nullopt},
                    LinkCase{"https://www.youtube.com/watch?v=", true, ""},
                    LinkCase{"https://www.youtube.com/watch?x=1", false, std::nullopt},
                    LinkCase{"https://www.youtube.com/shorts/abc", false, std::nullopt},
                    LinkCase{"https://www.youtube.com/embed/abc", false, std::nullopt},
                    LinkCase{"https://www.youtube-nocookie.com/embed/abc", false, std::nullopt},
                    LinkCase{"https://notyoutube.com/watch?v=abc", true, "abc"},
                    LinkCase{"https://youtu.be/abc", true, "abc"},
                    LinkCase{"https://youtu.be/abc?si=x", true, "abc?si=x"},
                    LinkCase{"https://youtu.be", false, std::nullopt},
                    LinkCase{"https://youtu.be/abc?v=def", true, "def"},
                    LinkCase{"https://example.com/?next=youtu.be/xyz", false, "xyz"},
                    LinkCase{"https://example.com/article", false, std::nullopt},
                    LinkCase{"not a link", false, std::nullopt}));
