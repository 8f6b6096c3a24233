#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CancelledWork.h"
#include "HttpTestServer.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "resource/CurlSupport.h"
#include "resource/EResourceError.h"
#include "resource/THTTPProtocol.h"
#include "resource/TURL.h"
#include "resource/TURLSystem.h"

namespace {

bool Contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

// A socket that listens but never accepts: connections complete, no answer comes.
class SilentServer {
public:
  SilentServer()
  {
    Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(Fd, 4);
    socklen_t len = sizeof addr;
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&addr), &len);
    Port = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(Fd); }

  int Fd = -1;
  int Port = 0;
};

class HttpDriverTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    Folder = new std::string(MakeTempFolder("xmlplivek-http"));
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    WriteTestFile(*Folder + "bytes.bin", bytes);
    WriteTestFile(*Folder + "a.xml", "<a/>\r\n");
    std::filesystem::create_directory(*Folder + "sub");
    WriteTestFile(*Folder + "sub/index.html", "<p>inside</p>");
    Server = new HttpTestServer(*Folder);
  }
  static void TearDownTestSuite()
  {
    delete Server;
    std::error_code ec;
    std::filesystem::remove_all(*Folder, ec);
    delete Folder;
  }
  void SetUp() override { FreeURLSystem(); }
  void TearDown() override { FreeURLSystem(); }

  static std::string URL(const std::string& name) { return Server->BaseURL() + name; }

  static std::string* Folder;
  static HttpTestServer* Server;
};

std::string* HttpDriverTest::Folder = nullptr;
HttpTestServer* HttpDriverTest::Server = nullptr;

}  // namespace

// Some servers refuse requests that do not say who asks.
TEST_F(HttpDriverTest, RequestsNameTheProgramAndItsVersion)
{
  TURL url(URL("a.xml"));
  std::string text;
  url.GetFile(text);
  EXPECT_TRUE(Contains(Server->RequestLog(), "\nUser-Agent: XMLPlivek/")) << Server->RequestLog();
}

TEST_F(HttpDriverTest, GetReturnsTheBodyBytes)
{
  LogCapture log;
  TURL url(URL("bytes.bin"));
  std::string text = "stale";
  url.GetFile(text);
  ASSERT_EQ(text.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(text[i]), i);
  url.SetURL(URL("a.xml"));
  url.GetFile(text);  // the same client again
  EXPECT_EQ(text, "<a/>\r\n");
  EXPECT_TRUE(log.Lines.empty());  // level 5 is off
}

TEST_F(HttpDriverTest, RedirectsAreFollowed)
{
  TURL url(URL("sub"));  // the server answers 301 to "sub/"
  std::string text;
  url.GetFile(text);
  EXPECT_EQ(text, "<p>inside</p>");
}

// An https address was printed and fetched as plain http. It is fetched over
// TLS, the server's certificate checked; a redirect may lead from http to
// https, never back.
TEST_F(HttpDriverTest, HttpsIsFetchedOverTlsWithTheCertificateChecked)
{
  HttpTestServer trusted(*Folder, HttpTestServer::TCertificate::Trusted);
  HttpTestServer expired(*Folder, HttpTestServer::TCertificate::Expired);
  THTTPProtocol driver;
  auto failure = [&driver](const std::string& address) {
    TURL url(address);
    std::string text = "stale";
    try {
      driver.GetFile(url, text);
    } catch (const EHTTPError& e) {
      EXPECT_EQ(text, "");
      return std::string(e.what());
    }
    return "no error, read: " + text;
  };
  const std::string plain = "https://127.0.0.1:" + std::to_string(Server->Port()) + "/a.xml";
  EXPECT_EQ(TURL(plain).GetURL(), plain);
  std::string message = failure(plain);
  EXPECT_TRUE(Contains(message, "HTTP request for \"" + plain + "\" failed: SSL connect error")) << message;

  message = failure(trusted.BaseURL() + "a.xml");  // not among the system's certificates
  EXPECT_TRUE(Contains(message, "HTTP request for \"" + trusted.BaseURL() + "a.xml\" failed: ")) << message;
  EXPECT_TRUE(Contains(message, "SSL certificate problem: self-signed certificate")) << message;

  // The bundle that SSL_CERT_FILE names is trusted, as by OpenSSL's own tools.
  {
    EnvironmentScope bundle("SSL_CERT_FILE", HttpTestServer::TrustedCertificateFile());
    TURL secure(trusted.BaseURL() + "a.xml");
    std::string text;
    driver.GetFile(secure, text);
    EXPECT_EQ(text, "<a/>\r\n");
  }
  EXPECT_TRUE(Contains(failure(trusted.BaseURL() + "a.xml"), "self-signed certificate"));

  driver.CAFile = HttpTestServer::TrustedCertificateFile();
  TURL secure(trusted.BaseURL() + "a.xml");
  std::string text;
  driver.GetFile(secure, text);
  EXPECT_EQ(text, "<a/>\r\n");
  message = failure(expired.BaseURL() + "a.xml");
  EXPECT_TRUE(Contains(message, "SSL certificate problem: certificate has expired")) << message;

  TURL upgraded(URL("_redirect?") + trusted.BaseURL() + "a.xml");
  driver.GetFile(upgraded, text);
  EXPECT_EQ(text, "<a/>\r\n");
  message = failure(trusted.BaseURL() + "_redirect?" + URL("a.xml"));
  EXPECT_TRUE(Contains(message, "Protocol \"http\" not supported or disabled")) << message;
  EXPECT_TRUE(Contains(trusted.RequestLog(), "GET /_redirect?")) << trusted.RequestLog();
}

TEST_F(HttpDriverTest, ErrorStatusRaisesWithStatusAndURL)
{
  TURL url(URL("missing.xml"));
  std::string text = "stale";
  try {
    url.GetFile(text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    std::string message = e.what();
    EXPECT_EQ(message.rfind("HTTP/1.0 404 ", 0), 0u) << message;
    EXPECT_TRUE(Contains(message, "404 File not found: " + URL("missing.xml"))) << message;
  }
  EXPECT_EQ(text, "");
}

TEST_F(HttpDriverTest, RefusedConnectionRaisesNamingTheURL)
{
  std::string address = "http://127.0.0.1:" + std::to_string(FreeLocalPort()) + "/a.xml";
  TURL url(address);
  std::string text;
  try {
    url.GetFile(text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    std::string message = e.what();
    EXPECT_TRUE(Contains(message, "\"" + address + "\"")) << message;
    EXPECT_TRUE(Contains(message, "Couldn't connect to server")) << message;
  }
}

TEST_F(HttpDriverTest, StalledTransferGivesUp)
{
  SilentServer silent;
  std::string address = "http://127.0.0.1:" + std::to_string(silent.Port) + "/a.xml";
  THTTPProtocol driver;
  driver.StallTimeout = 1;
  TURL url(address);
  std::string text;
  try {
    driver.GetFile(url, text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    std::string message = e.what();
    EXPECT_TRUE(Contains(message, address)) << message;
    EXPECT_TRUE(Contains(message, "Timeout was reached")) << message;
  }
}

// A body without end (or one beyond the limit) fails clearly instead of
// taking all memory, and the driver goes on serving the next request.
TEST_F(HttpDriverTest, ResponsesStopAtTheSizeLimitAndTheNextRequestWorks)
{
  THTTPProtocol driver;
  driver.MaxSize = std::size_t(4) << 20;
  TURL endless(URL("_endless"));
  std::string text = "stale";
  std::string message;
  try {
    driver.GetFile(endless, text);
  } catch (const EHTTPError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "HTTP request for \"" + URL("_endless") + "\" failed: the response is larger than 4 MB");
  EXPECT_EQ(text, "");
  TURL small(URL("a.xml"));
  driver.GetFile(small, text);
  EXPECT_EQ(text, "<a/>\r\n");

  // A DTD, entity or stylesheet read on the fly has a limit of its own.
  EXPECT_EQ(driver.MaxResourceSize, std::size_t(64) << 20);
  driver.MaxResourceSize = std::size_t(1) << 20;
  try {
    driver.GetResource(endless, text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    EXPECT_EQ(std::string(e.what()), "HTTP request for \"" + URL("_endless") + "\" failed: the response is larger than 1 MB");
  }
  driver.GetResource(small, text);
  EXPECT_EQ(text, "<a/>\r\n");
  EXPECT_EQ(driver.MaxSize, std::size_t(4) << 20);

  driver.MaxSize = 255;  // the server names the size of bytes.bin (256) beforehand
  TURL sized(URL("bytes.bin"));
  try {
    driver.GetFile(sized, text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    EXPECT_EQ(std::string(e.what()), "HTTP request for \"" + URL("bytes.bin") + "\" failed: the response is larger than 255 bytes");
  }
}

// A server that trickles a byte now and then never trips the stall limit: a
// response that goes on too long in all is given up.
TEST_F(HttpDriverTest, TricklingResponseGivesUpAtTheTotalLimit)
{
  THTTPProtocol driver;
  driver.StallTimeout = 1;
  driver.TransferTimeout = 2;
  TURL url(URL("_drip"));
  std::string text;
  try {
    driver.GetFile(url, text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    EXPECT_TRUE(Contains(e.what(), "HTTP request for \"" + URL("_drip") + "\" failed: Timeout was reached")) << e.what();
  }
  // A resource read on the fly (a DTD) has a shorter total limit of its own.
  driver.TransferTimeout = 600;
  driver.ResourceTimeout = 2;
  try {
    driver.GetResource(url, text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    EXPECT_TRUE(Contains(e.what(), "HTTP request for \"" + URL("_drip") + "\" failed: Timeout was reached")) << e.what();
  }
  TURL small(URL("a.xml"));
  driver.GetResource(small, text);
  EXPECT_EQ(text, "<a/>\r\n");
}

// A download takes no more memory than its limit, however it grows.
TEST(CurlDownload, MemoryStaysWithinTheLimit)
{
  TCurlDownload download;
  download.Limit = 1000;
  EXPECT_EQ(download.Append(std::string(600, 'a').data(), 600), 600u);
  EXPECT_EQ(download.Append(std::string(300, 'b').data(), 300), 300u);
  EXPECT_LE(download.Bytes.capacity(), 1000u);
  EXPECT_EQ(download.Append(std::string(101, 'c').data(), 101), 0u);
  EXPECT_TRUE(download.TooLarge);
}

// A request is cancelled from another thread while the server holds back
// the body it announced: the request stops with ECancelled (no error), and
// the driver serves the next request. While it hangs, a request of another
// thread is served beside it.
TEST_F(HttpDriverTest, CancelledRequestStopsAndTheNextRequestWorks)
{
  LogCapture log;
  THTTPProtocol driver;
  driver.StallTimeout = 20;
  TURL stalled(URL("_headers"));
  TURL small(URL("a.xml"));
  std::string text;
  std::string beside;
  std::exception_ptr raised = RunAndCancel([&] { driver.GetFile(stalled, text); }, [&](const TWorkProgress& p) {
    if (p.Total() != 1000000) return false;
    driver.GetFile(small, beside);
    return true;
  });
  EXPECT_EQ(Outcome(raised), "cancelled");
  EXPECT_EQ(beside, "<a/>\r\n");
  EXPECT_TRUE(log.Lines.empty());
  driver.GetFile(small, text);
  EXPECT_EQ(text, "<a/>\r\n");
}

// The work progress of the reading thread learns the size and the bytes
// received, and what is read (the password of the address hidden).
TEST_F(HttpDriverTest, ProgressCountsTheBytesOfTheBody)
{
  WriteTestFile(*Folder + "progress.bin", std::string(300000, 'p'));
  THTTPProtocol driver;
  TURL url("http://joe:s3cret@127.0.0.1:" + std::to_string(Server->Port()) + "/progress.bin");
  TWorkProgress progress;
  TWorkProgressScope scope(progress);
  std::string text;
  driver.GetFile(url, text);
  EXPECT_EQ(text.size(), 300000u);
  EXPECT_EQ(progress.Done(), 300000u);
  EXPECT_EQ(progress.Total(), 300000u);
  EXPECT_EQ(progress.Unit(), TProgressUnit::bytes);
  EXPECT_EQ(progress.Step(), "Reading http://joe:***@127.0.0.1:" + std::to_string(Server->Port()) + "/progress.bin");
}

TEST_F(HttpDriverTest, TrafficIsLoggedAtLevelFiveOnly)
{
  LogCapture log({1, 2, 5});
  TURL url(URL("a.xml"));
  std::string text;
  url.GetFile(text);
  bool sentRequest = false, receivedStatus = false, receivedBody = false;
  for (const auto& [level, msg] : log.Lines) {
    EXPECT_EQ(level, 5);
    sentRequest |= msg.rfind("> GET /a.xml HTTP/1.1\r\n", 0) == 0;
    receivedStatus |= msg.rfind("HTTP/1.0 200 OK", 0) == 0;
    receivedBody |= msg == "<a/>\r\n";
    EXPECT_FALSE(msg.rfind("> HTTP/", 0) == 0) << msg;  // received data has no prefix
  }
  EXPECT_TRUE(sentRequest);
  EXPECT_TRUE(receivedStatus);
  EXPECT_TRUE(receivedBody);
  EXPECT_TRUE(Contains(ReadTestFile(log.LogFile()), "> GET /a.xml HTTP/1.1\r\n"));

  // Of a large body only the start is logged, and the rest is counted.
  WriteTestFile(*Folder + "large.txt", std::string(1000000, 'x'));
  log.Lines.clear();
  url.SetURL(URL("large.txt"));
  url.GetFile(text);
  EXPECT_EQ(text.size(), 1000000u);
  std::size_t logged = 0;
  for (const auto& line : log.Lines) logged += line.second.size();
  EXPECT_LT(logged, 70000u);
  EXPECT_EQ(log.Lines.back().second, "(934464 more bytes of the body not logged)");

  log.Lines.clear();
  AppLog().SetLevels(TzevLog::MakeLevels({1, 2, 3, 4}));
  url.GetFile(text);
  EXPECT_TRUE(log.Lines.empty());
}

// A user name and password written into the address go to the server, but
// neither into the traffic log (where the Authorization header carried them
// in Base64) nor into error messages.
TEST_F(HttpDriverTest, CredentialsOfTheAddressStayOutOfTheLogAndTheMessages)
{
  LogCapture log({1, 2, 5});
  const std::string hidden = "http://joe:***@127.0.0.1:" + std::to_string(Server->Port()) + "/";
  TURL url("http://joe:s3cret@127.0.0.1:" + std::to_string(Server->Port()) + "/a.xml");
  std::string text;
  url.GetFile(text);
  EXPECT_EQ(text, "<a/>\r\n");
  EXPECT_TRUE(Contains(Server->RequestLog(), "Authorization: Basic am9lOnMzY3JldA==")) << Server->RequestLog();
  url.SetFileName("missing.xml");
  try {
    url.GetFile(text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    EXPECT_EQ(std::string(e.what()), "HTTP/1.0 404 File not found: " + hidden + "missing.xml");
  }
  url.SetURL("http://joe:s3cret@127.0.0.1:" + std::to_string(FreeLocalPort()) + "/a.xml");
  try {
    url.GetFile(text);
    FAIL() << "no error";
  } catch (const EHTTPError& e) {
    EXPECT_FALSE(Contains(e.what(), "s3cret")) << e.what();
    EXPECT_TRUE(Contains(e.what(), "joe:***@")) << e.what();
  }
  std::string logged = ReadTestFile(log.LogFile());
  EXPECT_TRUE(Contains(logged, "\r\nAuthorization: ***\r\n")) << logged;
  EXPECT_FALSE(Contains(logged, "am9lOnMzY3JldA==")) << logged;
  EXPECT_FALSE(Contains(logged, "s3cret")) << logged;
}

TEST_F(HttpDriverTest, ReadOnlyDriverIgnoresWritesAndListsNothing)
{
  TURL url(URL("a.xml"));
  url.PutFile("overwritten?");
  url.DeleteFile();
  EXPECT_EQ(ReadTestFile(*Folder + "a.xml"), "<a/>\r\n");
  EXPECT_TRUE(url.IsConnected());
  url.Connect();
  url.Disconnect();
  TURL folder(Server->BaseURL());
  folder.Items.push_back(std::make_unique<TFolderItem>(TFolderItem::kFile, "stale"));
  EXPECT_EQ(folder.GetCount(), 0);
}
