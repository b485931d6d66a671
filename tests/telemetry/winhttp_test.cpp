// The request object: creation, the request interface, late binding, events.
#include <gtest/gtest.h>

#include "WinHttp_TLB.h"
#include "platform/com/http_request.h"
#include "test_http_server.h"

namespace {

namespace com = platform::com;
using WinHttp_TLB::CoWinHttpRequest;
using WinHttp_TLB::IWinHttpRequest;

// Initializes COM on the test's thread for its duration.
class WinHttpTest : public ::testing::Test {
 protected:
  // S_OK, and not S_FALSE, means that COM was not yet initialized on this thread, so this also
  // catches an earlier test that left it open.
  void SetUp() override { ASSERT_EQ(com::CoInitialize(), com::S_OK); }
  void TearDown() override { com::CoUninitialize(); }
  // Widens character by character, which is right only for ASCII.
  std::u16string Url(const char* path = "/v2/batch") const {
    std::string url = "http://127.0.0.1:" + std::to_string(server_.port()) + path;
    return std::u16string(url.begin(), url.end());
  }
  zortest::TestHttpServer server_;
};

// The texts must match the type library exactly, since GUIDs identify the interfaces to others.
// Parsing accepts lower case but wants the full form: the bad samples lack the braces, are one
// digit short, have a wrong separator or hold a "G".
TEST(WinHttpDeclarations, IdentifiersHaveThePublishedValues) {
  EXPECT_EQ(com::GUIDToString(WinHttp_TLB::LIBID_WinHttp), "{662901FC-6951-4854-9EB2-D9A2570F2B2E}");
  EXPECT_EQ(com::GUIDToString(WinHttp_TLB::IID_IWinHttpRequest), "{016FE2EC-B2C8-45F8-B23B-39E53A75396B}");
  EXPECT_EQ(com::GUIDToString(WinHttp_TLB::IID_IWinHttpRequestEvents), "{F97F4E15-B787-4212-80D1-D380CBBF982E}");
  EXPECT_EQ(com::GUIDToString(WinHttp_TLB::CLASS_WinHttpRequest), "{2087C2F4-2CEF-4953-A8AB-66779B670495}");
  com::TGUID parsed;
  EXPECT_TRUE(com::TryStringToGUID("{2087c2f4-2cef-4953-a8ab-66779b670495}", parsed));
  EXPECT_TRUE(parsed == WinHttp_TLB::CLASS_WinHttpRequest);
  for (const char* bad : {"", "2087C2F4-2CEF-4953-A8AB-66779B670495", "{2087C2F4-2CEF-4953-A8AB-66779B67049}",
                          "{2087C2F4+2CEF-4953-A8AB-66779B670495}", "{2087C2F4-2CEF-4953-A8AB-66779B67049G}"})
    EXPECT_FALSE(com::TryStringToGUID(bad, parsed)) << bad;
  EXPECT_THROW(com::StringToGUID("{}"), platform::EConvertError);
}

// Has no fixture because it must start on a thread without COM.
TEST(CoWinHttpRequest, CreationNeedsComOnTheThreadAndNoRemoteMachineExists) {
  ASSERT_FALSE(com::IsComInitialized());
  try {
    CoWinHttpRequest::Create();
    FAIL() << "created without COM";
  } catch (const platform::EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), com::CO_E_NOTINITIALIZED);
  }
  EXPECT_EQ(com::CoInitialize(), com::S_OK);
  // A repeated call succeeds with S_FALSE and is counted, so it takes two CoUninitialize calls to
  // end COM on the thread.
  EXPECT_EQ(com::CoInitialize(), com::S_FALSE);
  // The object is a temporary and is released at the end of this statement, before COM is shut
  // down.
  EXPECT_TRUE(CoWinHttpRequest::Create());
  try {
    CoWinHttpRequest::CreateRemote("server01");
    FAIL() << "created on a remote machine";
  } catch (const platform::EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), com::RPC_E_SERVER_UNAVAILABLE);
    EXPECT_NE(std::string(e.what()).find("server01"), std::string::npos);
  }
  // Undoes only the second CoInitialize, so COM is still there.
  com::CoUninitialize();
  EXPECT_TRUE(com::IsComInitialized());
  com::CoUninitialize();
  EXPECT_FALSE(com::IsComInitialized());
  com::CoUninitialize();  // unmatched: harmless
  EXPECT_FALSE(com::IsComInitialized());
}

TEST_F(WinHttpTest, PostsWithHeadersAndReadsTheResponse) {
  auto request = CoWinHttpRequest::Create();
  ASSERT_EQ(request->Open(u"POST", Url("/v2/batch?x=1"), false), com::S_OK);
  ASSERT_EQ(request->SetRequestHeader(u"X-Trace", u"abc"), com::S_OK);
  // Header names compare without regard to case, so the server sees a single "x-trace" with the
  // later value.
  ASSERT_EQ(request->SetRequestHeader(u"x-trace", u"def"), com::S_OK);  // replaces
  ASSERT_EQ(request->Send(platform::Variant(u"SGVsbG8=")), com::S_OK);
  int32_t status = 0;
  std::u16string text;
  EXPECT_EQ(request->Get_Status(status), com::S_OK);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(request->Get_StatusText(text), com::S_OK);
  EXPECT_EQ(text, u"OK");
  EXPECT_EQ(request->Get_ResponseText(text), com::S_OK);
  EXPECT_EQ(text, u"accepted");
  EXPECT_EQ(request->GetResponseHeader(u"content-type", text), com::S_OK);
  EXPECT_EQ(text, u"text/plain");
  EXPECT_EQ(request->GetResponseHeader(u"X-Missing", text), com::kHttpHeaderNotFound);
  EXPECT_EQ(request->GetAllResponseHeaders(text), com::S_OK);
  // "accepted" is 8 bytes long.
  EXPECT_NE(text.find(u"Content-Length: 8\r\n"), std::u16string::npos);
  bool done = false;
  // The synchronous Send has already finished the exchange, so there is nothing left to wait for.
  EXPECT_EQ(request->WaitForResponse({}, done), com::S_OK);
  EXPECT_TRUE(done);

  const auto recorded = server_.Requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].path, "/v2/batch?x=1");
  EXPECT_EQ(recorded[0].body, "SGVsbG8=");
  EXPECT_EQ(recorded[0].headers.at("x-trace"), "def");
  // The test set no content type; the request object supplied this one for the text body.
  EXPECT_EQ(recorded[0].headers.at("content-type"), "text/plain; charset=UTF-8");
}

// Send reports only whether the exchange took place. A caller that cares about a 500 has to read
// the status, as S_OK does not rule it out.
TEST_F(WinHttpTest, ErrorStatusIsAResponseNotAFailure) {
  server_.AnswerWith(500);
  auto request = CoWinHttpRequest::Create();
  ASSERT_EQ(request->Open(u"GET", Url(), false), com::S_OK);
  EXPECT_EQ(request->Send({}), com::S_OK);
  int32_t status = 0;
  EXPECT_EQ(request->Get_Status(status), com::S_OK);
  EXPECT_EQ(status, 500);
  EXPECT_EQ(server_.Requests().at(0).method, "GET");
}

TEST_F(WinHttpTest, MisuseAndBadInputGiveCodes) {
  auto request = CoWinHttpRequest::Create();
  int32_t status = 0;
  std::u16string text;
  bool done = true;
  // Before Open there is nothing to send or to add headers to, and without a Send there is no
  // response to ask about. Each case has its own code.
  EXPECT_EQ(request->Send({}), com::kHttpNotOpened);
  EXPECT_EQ(request->SetRequestHeader(u"A", u"b"), com::kHttpNotOpened);
  EXPECT_EQ(request->Get_Status(status), com::kHttpNoResponse);
  EXPECT_EQ(request->WaitForResponse({}, done), com::kHttpNoResponse);
  EXPECT_EQ(request->Open(u"PO ST", Url(), false), com::E_INVALIDARG);
  EXPECT_EQ(request->Open(u"", Url(), false), com::E_INVALIDARG);
  EXPECT_EQ(request->Open(u"GET", u"not a url", false), com::kHttpInvalidUrl);
  EXPECT_EQ(request->Open(u"GET", u"ftp://127.0.0.1/x", false), com::kHttpUnrecognizedScheme);
  // A line break let through here would add a header line of the caller's choosing to the request;
  // the header check further down guards against the same.
  EXPECT_EQ(request->Open(u"GET", u"http://127.0.0.1/\r\nX: y", false), com::kHttpInvalidUrl);
  EXPECT_EQ(request->Open(u"GET", Url(), platform::Variant::Null()), com::DISP_E_TYPEMISMATCH);
  ASSERT_EQ(request->Open(u"GET", Url(), true), com::S_OK);
  EXPECT_EQ(request->SetRequestHeader(u"X-A", u"b\r\nInjected: 1"), com::E_INVALIDARG);
  EXPECT_EQ(request->SetRequestHeader(u"Bad Name", u"x"), com::E_INVALIDARG);
  EXPECT_EQ(request->SetTimeouts(0, -2, 0, 0), com::E_INVALIDARG);
  EXPECT_EQ(request->Send(platform::Variant::Array({1, 2})), com::DISP_E_TYPEMISMATCH);
  // None of the refused calls above has spoiled the opened request. The server's list is read
  // straight away, so the request must have arrived by the time Send returns, even though Open
  // asked for asynchronous mode.
  EXPECT_EQ(request->Send({}), com::S_OK);  // still usable
  EXPECT_TRUE(server_.Requests().at(0).headers.count("injected") == 0);

  // Starts as a non-null pointer so that the check can see QueryInterface clear it on failure.
  void* out = &status;
  EXPECT_EQ(request->QueryInterface(WinHttp_TLB::IID_IWinHttpRequestEvents, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(request->QueryInterface(WinHttp_TLB::IID_IWinHttpRequest, nullptr), com::E_POINTER);
}

TEST_F(WinHttpTest, TransportFailuresGiveCodesAndDescriptions) {
  auto request = CoWinHttpRequest::Create();
  const std::string refused = "http://127.0.0.1:" + std::to_string(zortest::TestHttpServer::UnusedPort()) + "/";
  ASSERT_EQ(request->Open(u"POST", std::u16string(refused.begin(), refused.end()), false), com::S_OK);
  const com::HRESULT hr = request->Send(platform::Variant(u"x"));
  EXPECT_EQ(hr, com::kHttpCannotConnect);
  try {
    com::OleCheck(hr, "Posting");
    FAIL();
  } catch (const platform::EOleSysError& e) {
    // rfind with position 0 tests for a prefix: the caller's context, a colon, then the
    // description. What follows the bracket is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Posting: A connection with the server could not be established (", 0), 0u)
        << e.what();
  }
  // Preset to true so that the change to false is seen. After a failed Send the wait itself
  // succeeds and reports no response, unlike the wait before any Send, which returns
  // kHttpNoResponse.
  bool done = true;
  EXPECT_EQ(request->WaitForResponse({}, done), com::S_OK);
  EXPECT_FALSE(done);

  // The same object is opened again after its failure. The server accepts and reads the request
  // but never answers, so only the timeouts end the Send.
  server_.Stall(true);
  ASSERT_EQ(request->Open(u"POST", Url(), false), com::S_OK);
  ASSERT_EQ(request->SetTimeouts(0, 200, 100, 100), com::S_OK);
  EXPECT_EQ(request->Send(platform::Variant(u"x")), com::kHttpTimeout);
}

// 9 MiB (9437184 bytes) is refused and 1 MiB (1048576 bytes) is accepted, so the limit lies
// somewhere between. The second exchange also shows that a refused response leaves the object
// usable.
TEST_F(WinHttpTest, OversizedResponseIsRefused) {
  server_.AnswerBody(std::string(9u << 20, 'x'));
  auto request = CoWinHttpRequest::Create();
  ASSERT_EQ(request->Open(u"GET", Url(), false), com::S_OK);
  EXPECT_EQ(request->Send({}), com::kHttpResponseTooLarge);
  server_.AnswerBody(std::string(1u << 20, 'y'));
  ASSERT_EQ(request->Open(u"GET", Url(), false), com::S_OK);
  ASSERT_EQ(request->Send({}), com::S_OK);
  std::string body;
  EXPECT_EQ(request->Get_ResponseBody(body), com::S_OK);
  EXPECT_EQ(body.size(), 1u << 20);
}

// Names are found without regard to case, so "open" gives the number of Open. An unknown name, an
// unknown number and a wrong argument count each have their own code.
TEST_F(WinHttpTest, LateBoundFormCallsByNameAndNumber) {
  auto request = CoWinHttpRequest::Create();
  int32_t id = 0;
  EXPECT_EQ(request->GetIDsOfNames(u"open", id), com::S_OK);
  EXPECT_EQ(id, WinHttp_TLB::dispOpen);
  EXPECT_EQ(request->GetIDsOfNames(u"SetProxy", id), com::DISP_E_UNKNOWNNAME);
  EXPECT_EQ(request->Invoke(999, com::TInvokeKind::ikMethod, {}, nullptr), com::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(request->Invoke(WinHttp_TLB::dispOpen, com::TInvokeKind::ikMethod, {u"GET"}, nullptr),
            com::DISP_E_BADPARAMCOUNT);

  // The wrapper makes the same calls but returns results directly and throws EOleSysError where
  // the interface would return a failure code.
  WinHttp_TLB::IWinHttpRequestDisp disp(request.Get());
  disp.Open(u"PUT", Url());
  disp.SetRequestHeader(u"X-Via", u"disp");
  // The byte E9 on its own is not valid UTF-8, so any conversion of the text on its way would
  // change the body compared below.
  disp.Send(platform::Variant(std::string("raw\xE9")));  // an 8-bit string goes as its bytes
  EXPECT_EQ(disp.Status(), 200);
  EXPECT_EQ(disp.StatusText(), u"OK");
  EXPECT_EQ(disp.ResponseText(), u"accepted");
  EXPECT_EQ(disp.ResponseBody().RawText8(), "accepted");
  EXPECT_EQ(disp.GetResponseHeader(u"Content-Type"), u"text/plain");
  EXPECT_TRUE(disp.WaitForResponse(5));
  EXPECT_NE(disp.GetAllResponseHeaders().find(u"Connection: close"), std::u16string::npos);
  const auto recorded = server_.Requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "PUT");
  EXPECT_EQ(recorded[0].body, "raw\xE9");
  EXPECT_EQ(recorded[0].headers.at("x-via"), "disp");

  // Abort drops the response, so the status that could be read above now throws.
  disp.Abort();
  EXPECT_THROW(disp.Status(), platform::EOleSysError);
  EXPECT_THROW(disp.SetTimeouts(0, -5, 0, 0), platform::EOleSysError);
}

// Writes every event into one text, so that a single comparison checks which events came, in what
// order and how often.
class RecordingSink final : public com::TRefCounted<WinHttp_TLB::IWinHttpRequestEvents> {
 public:
  com::HRESULT QueryInterface(const com::TGUID& iid, void** object) override {
    // IUnknown has to be answered besides the sink's own interface. Any other id gets a null
    // pointer with the error code.
    if (!(iid == com::IID_IUnknown || iid == WinHttp_TLB::IID_IWinHttpRequestEvents)) {
      *object = nullptr;
      return com::E_NOINTERFACE;
    }
    *object = static_cast<WinHttp_TLB::IWinHttpRequestEvents*>(this);
    // The caller receives a reference of its own and has to release it.
    AddRef();
    return com::S_OK;
  }
  void OnResponseStart(int32_t status, const std::u16string& contentType) override {
    log += "start " + std::to_string(status) + " " + std::string(contentType.begin(), contentType.end()) + ";";
  }
  void OnResponseDataAvailable(const std::string& data) override { log += "data " + data + ";"; }
  void OnResponseFinished() override { log += "finished;"; }
  void OnError(int32_t number, const std::u16string&) override { log += "error " + std::to_string(number) + ";"; }
  std::string log;
};

// Follows one sink through a successful exchange, a failed one and one after it has been
// disconnected.
TEST_F(WinHttpTest, EventSinksHearTheExchange) {
  auto request = CoWinHttpRequest::Create();
  auto container = com::QueryAs<com::IConnectionPointContainer>(request.Get(), com::IID_IConnectionPointContainer);
  ASSERT_TRUE(container);
  com::ComPtr<RecordingSink> sink(new RecordingSink);
  uint32_t cookie = 0;
  // The connection point exists only for the events interface, so asking for another one fails
  // even with a valid sink. A null sink gets a different code.
  EXPECT_EQ(container->Advise(WinHttp_TLB::IID_IWinHttpRequest, sink.Get(), cookie), com::CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(container->Advise(WinHttp_TLB::IID_IWinHttpRequestEvents, nullptr, cookie), com::E_POINTER);
  ASSERT_EQ(container->Advise(WinHttp_TLB::IID_IWinHttpRequestEvents, sink.Get(), cookie), com::S_OK);

  ASSERT_EQ(request->Open(u"GET", Url(), false), com::S_OK);
  ASSERT_EQ(request->Send({}), com::S_OK);
  // The body arrives as one data event between the start and the finish.
  EXPECT_EQ(sink->log, "start 200 text/plain;data accepted;finished;");

  sink->log.clear();
  const std::string refused = "http://127.0.0.1:" + std::to_string(zortest::TestHttpServer::UnusedPort()) + "/";
  ASSERT_EQ(request->Open(u"GET", std::u16string(refused.begin(), refused.end()), false), com::S_OK);
  EXPECT_EQ(request->Send({}), com::kHttpCannotConnect);
  // With no connection there is no response, so the error is the only event: no start before it
  // and no finish after it.
  EXPECT_EQ(sink->log, "error " + std::to_string(com::kHttpCannotConnect) + ";");

  // A cookie is good for one Unadvise; the second call finds no connection.
  EXPECT_EQ(container->Unadvise(cookie), com::S_OK);
  EXPECT_EQ(container->Unadvise(cookie), com::CONNECT_E_NOCONNECTION);
  sink->log.clear();
  ASSERT_EQ(request->Open(u"GET", Url(), false), com::S_OK);
  ASSERT_EQ(request->Send({}), com::S_OK);
  // The exchange succeeded, so the empty log shows that the sink was really disconnected.
  EXPECT_EQ(sink->log, "");
}

}  // namespace
