/*
 * Tests site icon loading against a local HTTP server and a temporary XDG cache folder, together
 * with two helpers: the cache's host-to-file mapping and the parsing of icon links from a page.
 * Each test builds its own fixture, with its own cache folder and server. Icons are encoded in
 * memory from a filled image, so their exact size is known and is checked after loading.
 */
#include "acquire/ImageLoader.h"
#include "acquire/SiteIconFinder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace brevora;
using namespace brevora::test;

namespace {

// Encodes a solid image of the given size in the named Qt image format. If Qt cannot write that
// format, the test fails at this call and the returned bytes are empty.
QByteArray encoded(const QSize &size, const char *format, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable or absent file reads as empty bytes, so checks on its content fail instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening fails if the cache folder does not exist yet, which is why tests construct an
    // ImageLoader before writing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SiteIcons : public testing::Test
{
protected:
    // Blocks until the loader's coroutine finishes, so the image and cache are settled on return.
    // The server's root URL is the page whose icon is wanted.
    void load(ImageLoader &loader) { QCoro::waitFor(loader.loadImage(server.url())); }
    // The loader names a host's cache file as the host plus .ico, whatever format the file holds.
    // The local server's host is 127.0.0.1.
    QString cacheFile() const { return xdg.appCacheDir() + QStringLiteral("/ImageCache/127.0.0.1.ico"); }

    TempXdg xdg;
    LocalHttpServer server;
};

} // namespace

TEST_F(SiteIcons, IcoIconIsShownAndCachedAsPng)
{
    server.route(QStringLiteral("/favicon.ico"),
                 HttpResponse::text(encoded({16, 16}, "ICO"), "image/x-icon"));
    ImageLoader loader;
    EXPECT_EQ(loader.cacheDirectory(), xdg.appCacheDir() + QStringLiteral("/ImageCache"));
    // Constructing the loader alone creates the cache folder.
    EXPECT_TRUE(QDir(loader.cacheDirectory()).exists());
    QSignalSpy changed(&loader, &ImageLoader::imageChanged);
    load(loader);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(loader.image().size(), QSize(16, 16));
    // An ICO download is stored re-encoded: the file begins with the standard PNG signature, not
    // with ICO bytes.
    EXPECT_TRUE(fileBytes(cacheFile()).startsWith("\x89PNG\r\n\x1a\n"));
}

TEST_F(SiteIcons, CachedHostIsShownWithoutAnyRequest)
{
    // Constructed only so the cache folder exists for writeFile; this loader never loads anything.
    ImageLoader first;
    writeFile(cacheFile(), encoded({32, 32}, "PNG"));
    ImageLoader loader;
    load(loader);
    EXPECT_EQ(loader.image().size(), QSize(32, 32));
    // A readable cache file is used as it is, so the server sees no request at all, not even for
    // the page.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SiteIcons, BrokenCacheFileIsReplacedByAFreshFetch)
{
    server.route(QStringLiteral("/favicon.ico"), HttpResponse::text(encoded({24, 24}, "PNG"), "image/png"));
    ImageLoader loader;
    // Undecodable cache bytes are ignored and overwritten by the fetched icon, which is checked
    // below by decoding the file again.
    writeFile(cacheFile(), "not an image at all");
    load(loader);
    EXPECT_EQ(loader.image().size(), QSize(24, 24));
    EXPECT_FALSE(server.requestsTo(QStringLiteral("/favicon.ico")).isEmpty());
    EXPECT_EQ(QImage::fromData(fileBytes(cacheFile())).size(), QSize(24, 24));
}

TEST_F(SiteIcons, PageIconsComeBeforeTheFaviconTouchIconsFirst)
{
    // The page declares a small icon first and a touch icon second, yet the touch icon wins.
    // Because a declared icon was found, favicon.ico is never requested. The relative href
    // icons/touch.png resolves against / to /icons/touch.png.
    server.route(QStringLiteral("/"),
                 HttpResponse::html("<html><head>"
                                    "<link rel=\"icon\" href=\"/icons/small.png\">"
                                    "<link rel=\"apple-touch-icon\" href=\"icons/touch.png\">"
                                    "</head><body></body></html>"));
    server.route(QStringLiteral("/icons/touch.png"),
                 HttpResponse::text(encoded({180, 180}, "PNG"), "image/png"));
    server.route(QStringLiteral("/icons/small.png"),
                 HttpResponse::text(encoded({16, 16}, "PNG"), "image/png"));
    ImageLoader loader;
    load(loader);
    EXPECT_EQ(loader.image().size(), QSize(180, 180));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/favicon.ico")).isEmpty());
}

TEST_F(SiteIcons, SiteWithoutIconKeepsThePlaceholderAndTriesAgainNextTime)
{
    ImageLoader loader;
    // The failure is reported on standard output, which is captured here to check its wording.
    testing::internal::CaptureStdout();
    load(loader);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loader.image().isNull());
    EXPECT_NE(printed.find("No icon found for"), std::string::npos) << printed;
    // Nothing is cached for a failed host, so the next load asks the server again and picks up the
    // route added below.
    EXPECT_FALSE(QFile::exists(cacheFile()));

    server.route(QStringLiteral("/favicon.ico"), HttpResponse::text(encoded({16, 16}, "PNG"), "image/png"));
    load(loader);
    EXPECT_FALSE(loader.image().isNull());
}

// An icon past its limit is not taken, though it would decode (an image with padding after it): the next
// candidate is, and with none left the failure names the limit.
TEST_F(SiteIcons, IconLargerThanItsLimitIsPassedOver)
{
    // Its body decodes as a 180x180 PNG followed by zero padding, out to 20,000,000 bytes, which
    // is past the 5 MB limit.
    const HttpResponse hugeIcon =
        HttpResponse::generated(encoded({180, 180}, "PNG"), QByteArray(4096, '\0'), 20'000'000, "image/png");
    server.route(QStringLiteral("/"),
                 HttpResponse::html("<link rel=\"apple-touch-icon\" href=\"/huge.png\">"));
    server.route(QStringLiteral("/huge.png"), hugeIcon);
    server.route(QStringLiteral("/favicon.ico"), HttpResponse::text(encoded({16, 16}, "PNG"), "image/png"));
    ImageLoader loader;
    load(loader);
    EXPECT_EQ(loader.image().size(), QSize(16, 16));

    // With the favicon also over the limit, no candidate is left, so the finder is called directly
    // to read its failure text.
    server.route(QStringLiteral("/favicon.ico"), hugeIcon);
    // Held in an optional because the result is assigned inside the coroutine lambda.
    std::optional<Result<QImage, SiteIconFinder::Failure>> found;
    QCoro::waitFor([&]() -> QCoro::Task<> { found = co_await SiteIconFinder::findIcon(server.url()); }());
    ASSERT_FALSE(found->ok());
    EXPECT_TRUE(found->error().description.contains(QStringLiteral("larger than 5 MB")))
        << found->error().description.toStdString();
}

TEST(ImageCache, FileNamesFromHostsStayInsideTheFolder)
{
    TempXdg xdg;
    const ImageCache cache;
    const QString folder = xdg.appCacheDir() + QStringLiteral("/ImageCache");
    EXPECT_EQ(cache.fileForHost(QStringLiteral("www.example.com")),
              folder + QStringLiteral("/www.example.com.ico"));
    EXPECT_EQ(cache.fileForHost(QStringLiteral("example.com")), folder + QStringLiteral("/example.com.ico"));
    // Each of these names either a path outside the folder or no file at all, so fileForHost gives
    // no path. The cases are empty text, dot names, slash or backslash separators, and a line
    // break.
    for (const QString &host :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../../etc/x"),
          QStringLiteral("a/b"), QStringLiteral("..\\x"), QStringLiteral("a\nb")}) {
        EXPECT_FALSE(cache.fileForHost(host).has_value()) << host.toStdString();
    }
}

TEST(SiteIconFinder, DeclaredIconsResolveAgainstThePageAndStayOnTheWeb)
{
    // The base element moves resolution to the cdn host: fav.png lands under its assets folder and
    // /touch.png at its root. The file: and data: icons and the stylesheet are dropped. The touch
    // icon comes before the shortcut icon even though it is declared after it.
    const QList<QUrl> icons = SiteIconFinder::declaredIcons(
        "<head><base href=\"https://cdn.example.com/assets/\">"
        "<link rel=\"shortcut icon\" href=\"fav.png\"><link rel=\"icon\" href=\"file:///etc/passwd\">"
        "<link rel=\"apple-touch-icon-precomposed\" href=\"/touch.png\"><link rel=\"stylesheet\" "
        "href=\"x.css\">"
        "<link rel=\"icon\" href=\"data:image/png;base64,AAAA\"></head>",
        QUrl(QStringLiteral("https://www.example.com/blog/")));
    EXPECT_EQ(icons, (QList<QUrl>{QUrl(QStringLiteral("https://cdn.example.com/touch.png")),
                                  QUrl(QStringLiteral("https://cdn.example.com/assets/fav.png"))}));
}
