// The map kit against the map-service stand-in over loopback HTTP: searches and their answers, fixes
// from the location source reaching map views, annotations and the visible region, and pins that the
// user taps and drags and that drop onto their place.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/map/LocationManager.h"
#include "platform/map/LocationSource.h"
#include "platform/map/MapServices.h"
#include "platform/map/MapView.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/map/PointAnnotation.h"
#include "platform/map/SearchClient.h"
#include "platform/ui/Window.h"
#include "server/CourierServer.h"
#include "tests/support/HeldMapService.h"
#include "tests/support/ScopedHooks.h"
#include "tests/support/SlowConnectService.h"

namespace {

using plat::Coordinate;

// The map key the server is started with and every well-behaved client presents; the failure cases
// pass other keys to show a mismatch is answered like any other failure.
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

// Every test runs the main run loop on a manual clock, so delays, track replays and drop
// animations move only when a test calls advance; only tests that call startServer get a server,
// the others point the map services at a held service of their own.
class MapKitTest : public ::testing::Test {
  protected:
    // Installed before anything in the test can schedule work, so no timer ever reads the wall
    // clock.
    void SetUp() override { plat::RunLoop::main().useManualClock(std::make_shared<plat::ManualClock>()); }
    // The service URL is process-wide, so it is cleared here before the next test can reach a
    // server stopped in this one; the server is stopped only if this test started it, and the
    // manual clock is removed last.
    void TearDown() override {
        plat::MapServices::setServiceUrl("");
        if (server_) server_->stop();
        plat::RunLoop::main().useManualClock(nullptr);
    }

    // Port 0 lets bind pick a free port and return it, which is why the result must be above zero;
    // logging is swallowed to keep test output quiet, and every SearchClient made afterwards sends
    // to baseUrl + "/map" of this server.
    void startServer() {
        courier::ServerOptions options = courier::ServerOptions::fromBuildSettings();
        options.host = "127.0.0.1";
        options.port = 0;
        options.reset = true;
        options.mapKey = kKey;
        options.log = [](std::string_view) {};
        server_ = courier::CourierServer::create(options);
        // An ASSERT in this helper returns only from startServer, not from the calling test, which
        // then goes on with a null server.
        ASSERT_TRUE(server_);
        ASSERT_GT(server_->bind(), 0);
        server_->start();
        plat::MapServices::setServiceUrl(server_->baseUrl() + "/map");
    }

    // Runs the posted work and, once the searches on worker threads have ended, their answers.
    static void settle() { EXPECT_TRUE(plat::WorkerPool::shared().drainMainLoopUntilIdle(30)); }

    // Declared before server_, so it is destroyed after the server has been destroyed.
    testsupport::ScopedLocation location_;
    std::unique_ptr<courier::CourierServer> server_;
};

// One delegate for both search clients and map views that records each callback in arrival order,
// so tests check counts, order and content after the main loop has run.
struct Recorder : plat::Object, plat::SearchClientDelegate, plat::MapViewDelegate {
    std::vector<std::optional<plat::ReGeocode>> addresses;
    std::vector<std::vector<plat::Place>> placeLists;
    // A heading update also comes through didUpdateUserLocation, with updating false; the heading
    // test tells the two kinds apart by this flag.
    struct Fix {
        Coordinate at;
        bool updatingLocation;
    };
    std::vector<Fix> fixes;

    // A nullopt is kept too, so the vector's size counts every delivered answer, failures
    // included, and the test reads a failure as an empty slot.
    void onReGeocodeSearchDone(plat::SearchClient&, const plat::ReGeocodeRequest&,
                               const std::optional<plat::ReGeocode>& address) override {
        addresses.push_back(address);
    }
    void onPlaceSearchDone(plat::SearchClient&, const plat::PlaceAroundRequest&,
                           const std::vector<plat::Place>& places) override {
        // Each delivered place search adds one list, possibly empty, so an empty list means an
        // answer with nothing in it rather than no answer.
        placeLists.push_back(places);
    }
    void didUpdateUserLocation(plat::MapView&, const plat::UserLocation& location, bool updating) override {
        fixes.push_back({location.coordinate(), updating});
    }
};

// Keeps the service's order, so a comparison checks the ranking as well as the set of names.
std::vector<std::string> namesOf(const std::vector<plat::Place>& places) {
    std::vector<std::string> names;
    for (const auto& p : places) names.push_back(p.name);
    return names;
}

// Both searches are issued before any settle, so the two answers travel at once and each must land
// in its own vector.
TEST_F(MapKitTest, ReverseGeocodeAndPlaceSearchOverHttp) {
    startServer();
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());

    client->reverseGeocode({{22.5400, 113.9540}, 10000, true});
    client->placeAround({"鹭程快递", {22.5400, 113.9540}, 20000, true});
    // Answers come on a later turn of the main loop, never inside the call.
    EXPECT_TRUE(recorder->addresses.empty());
    EXPECT_TRUE(recorder->placeLists.empty());
    // Runs the workers' answers back onto the main loop; only after this do the vectors fill.
    settle();

    // Exactly one answer each: a search is answered once, never again on a later turn.
    ASSERT_EQ(recorder->addresses.size(), 1u);
    ASSERT_TRUE(recorder->addresses[0]);
    const plat::ReGeocode& found = *recorder->addresses[0];
    EXPECT_EQ(found.formattedAddress, "广东省深圳市南山区科技南路18号");
    EXPECT_EQ(found.addressComponent.province, "广东省");
    EXPECT_EQ(found.addressComponent.city, "深圳市");
    EXPECT_EQ(found.addressComponent.district, "南山区");
    EXPECT_EQ(found.addressComponent.streetNumber.street, "科技南路");
    EXPECT_EQ(found.addressComponent.streetNumber.number, "18号");

    ASSERT_EQ(recorder->placeLists.size(), 1u);
    const auto& places = recorder->placeLists[0];
    // The expected order is the server's ranking for this position and keyword, not alphabetical.
    EXPECT_EQ(namesOf(places), (std::vector<std::string>{"鹭程快递南山科技园网点", "鹭程快递蛇口网点",
                                                         "鹭程快递福田中心网点"}));
    EXPECT_EQ(places[0].address, "南山区科技南路18号");
    EXPECT_DOUBLE_EQ(places[0].location.latitude, 22.5405);
    EXPECT_DOUBLE_EQ(places[0].location.longitude, 113.9530);
}

// Each case repoints the service URL and makes a new client and recorder, so nothing carries over
// between cases; whatever went wrong, the delegate still hears one answer of each kind, as a
// nullopt address and an empty list.
TEST_F(MapKitTest, EveryFailureIsAnsweredAsNothingFound) {
    startServer();
    // Captured once so the bad-URL case can differ from the working ones in the URL alone.
    const std::string liveUrl = server_->baseUrl() + "/map";
    struct Case {
        const char* what;
        std::string key;
        std::string url;
        Coordinate at;
    } cases[] = {
        {"wrong key", "ffffffffffffffffffffffffffffffff", liveUrl, {22.54, 113.954}},
        {"empty key", "", liveUrl, {22.54, 113.954}},
        {"position the service refuses", kKey, liveUrl, {95, 113.954}},
        {"no service there", kKey, "http://127.0.0.1:1/map", {22.54, 113.954}},
        {"nothing within the radius", kKey, liveUrl, {10.0, 10.0}},
    };
    // Port 1 on loopback is expected to have nothing listening, so that case fails at connect
    // rather than at the reply.
    for (const Case& c : cases) {
        plat::MapServices::setServiceUrl(c.url);
        auto recorder = std::make_shared<Recorder>();
        auto client = std::make_shared<plat::SearchClient>(c.key, recorder.get());
        client->reverseGeocode({c.at, 10000, true});
        client->placeAround({"鹭程快递", c.at, 20000, true});
        settle();
        // ASSERT keeps the index below from reading past the end; the case name tags the failure.
        ASSERT_EQ(recorder->addresses.size(), 1u) << c.what;
        EXPECT_FALSE(recorder->addresses[0]) << c.what;
        ASSERT_EQ(recorder->placeLists.size(), 1u) << c.what;
        EXPECT_TRUE(recorder->placeLists[0].empty()) << c.what;
    }
}

// Two halves: a client released before its answer hears nothing, and a client whose delegate is
// released neither calls it nor keeps pointing at it.
TEST_F(MapKitTest, AnswersReachOnlyAClientAndDelegateThatStillExist) {
    startServer();
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
    client->reverseGeocode({{22.54, 113.954}, 10000, true});
    // Released while its search is still outstanding; settle then runs whatever answer comes back.
    client.reset();
    settle();
    EXPECT_TRUE(recorder->addresses.empty());

    auto gone = std::make_shared<Recorder>();
    // The first client is already gone, so only this one can deliver.
    client = std::make_shared<plat::SearchClient>(kKey, gone.get());
    client->reverseGeocode({{22.54, 113.954}, 10000, true});
    gone.reset();
    settle();  // the delegate left: nothing to call, nothing crashes
    // The client's delegate reference reads null once the delegate object is destroyed, which is
    // why the answer had nowhere to go.
    EXPECT_EQ(client->delegate(), nullptr);
}

// The held service keeps each request open until release, so the searches stay under way while the
// test checks that main-loop timers still fire.
TEST_F(MapKitTest, ASlowMapServiceNeverHoldsTheMainThread) {
    apptest::HeldMapService service;
    plat::MapServices::setServiceUrl(service.url());
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
    auto dropped = std::make_shared<Recorder>();
    auto droppedClient = std::make_shared<plat::SearchClient>(kKey, dropped.get());

    client->reverseGeocode({{30.27, 120.12}, 10000, true});
    client->placeAround({"鹭程快递", {30.27, 120.12}, 20000, true});
    droppedClient->reverseGeocode({{30.27, 120.12}, 10000, true});
    // All three wait at the service at once, while the main loop goes on turning.
    ASSERT_TRUE(service.waitForRequests(3));
    bool ticked = false;
    // With the manual clock, advancing 6 passes the 5 of this delay, so ticked shows the loop
    // turned while all three searches were waiting.
    plat::performAfterDelay(5, [&] { ticked = true; });
    plat::RunLoop::main().advance(6);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(recorder->addresses.empty());
    EXPECT_TRUE(recorder->placeLists.empty());

    // A client let go meanwhile hears nothing of its late answer.
    droppedClient.reset();
    // Lets every held request answer; settle then delivers to the clients that still exist.
    service.release();
    settle();
    ASSERT_EQ(recorder->addresses.size(), 1u);
    ASSERT_TRUE(recorder->addresses[0]);
    EXPECT_EQ(recorder->addresses[0]->formattedAddress, apptest::HeldMapService::kFormatted);
    ASSERT_EQ(recorder->placeLists.size(), 1u);
    EXPECT_EQ(namesOf(recorder->placeLists[0]),
              std::vector<std::string>{apptest::HeldMapService::kPlaceName});
    // The released client's delegate stayed empty even though its request had reached the service
    // and was answered.
    EXPECT_TRUE(dropped->addresses.empty());
}

// Same client, one kind at a time: a reverse geocode answered after a newer one of the same kind
// has been delivered is dropped, while the held place search is the newest of its own kind and
// still arrives.
TEST_F(MapKitTest, EachKindIsAnsweredInTheOrderAskedAndALateOlderAnswerIsDropped) {
    apptest::HeldMapService service;
    plat::MapServices::setServiceUrl(service.url());
    // Requests at this latitude wait at the service until release; requests at other latitudes
    // answer at once.
    service.hold(apptest::HeldMapService::kBeijingLatitude);
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
    const Coordinate beijing{apptest::HeldMapService::kBeijingLatitude, 116.46};
    const Coordinate hangzhou{30.27, 120.12};

    client->reverseGeocode({beijing, 10000, true});
    client->placeAround({"鹭程快递", beijing, 20000, true});
    ASSERT_TRUE(service.waitForRequests(2));
    // The newer position's answer comes first and is delivered while the older two are held.
    client->reverseGeocode({hangzhou, 10000, true});
    // Waits until the two held searches are all that remain, meaning the newer request has
    // finished on its worker, so the drain below delivers it while the older two are still held.
    ASSERT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(2, 10));
    // Runs posted main-loop work only, without waiting for workers, so the held searches stay
    // held.
    plat::RunLoop::main().drain();
    ASSERT_EQ(recorder->addresses.size(), 1u);
    EXPECT_EQ(recorder->addresses[0]->formattedAddress, apptest::HeldMapService::kFormatted);

    // The older reverse geocode is dropped; the place search, of the other kind, is the newest of its own.
    service.release();
    settle();
    // Still one: the older answer came back after release but was not delivered.
    EXPECT_EQ(recorder->addresses.size(), 1u);
    ASSERT_EQ(recorder->placeLists.size(), 1u);
    EXPECT_EQ(namesOf(recorder->placeLists[0]),
              std::vector<std::string>{apptest::HeldMapService::kBeijingPlaceName});

    // Answers in the order asked all arrive.
    client->reverseGeocode({beijing, 10000, true});
    // Settling between the requests makes the older answer arrive first, so neither is stale and
    // both are delivered.
    settle();
    client->reverseGeocode({hangzhou, 10000, true});
    settle();
    // Index 0 is the earlier newer answer; indexes 1 and 2 are this pair in the order asked.
    ASSERT_EQ(recorder->addresses.size(), 3u);
    EXPECT_EQ(recorder->addresses[1]->formattedAddress, apptest::HeldMapService::kBeijingFormatted);
    EXPECT_EQ(recorder->addresses[2]->formattedAddress, apptest::HeldMapService::kFormatted);
}

// Fixes at Beijing and Hangzhou whose answers the service holds, then a newest one whose answers come at
// once; the held two are let go one after the other. Only a delivered answer that succeeded makes older
// ones stale: a failed one reaches the delegate but leaves the older answers to come.
TEST_F(MapKitTest, OnlyAnAnswerThatSucceededMakesOlderAnswersStale) {
    using Outcome = apptest::HeldMapService::Outcome;
    // Three positions asked in this order; the first two are held and the newest answers at once
    // with the case's outcome.
    const Coordinate beijing{apptest::HeldMapService::kBeijingLatitude, 116.46};
    const Coordinate hangzhou{30.27, 120.12};
    const Coordinate newest{23.13, 113.32};
    const std::string bj = apptest::HeldMapService::kBeijingFormatted;
    const std::string hz = apptest::HeldMapService::kFormatted;
    const std::string bjSite = apptest::HeldMapService::kBeijingPlaceName;
    const std::string hzSite = apptest::HeldMapService::kPlaceName;
    struct Case {
        Outcome newestAnswer;
        bool beijingFirst;  // the oldest held answer is let go first
        // What the delegate heard, in order: an address or a site, "-" for none.
        std::vector<std::string> addresses;
        std::vector<std::string> places;
    };
    // For a failing newest answer with Hangzhou released first: the failure is delivered as "-"
    // but stales nothing, Hangzhou is delivered and makes Beijing stale, so Beijing is dropped,
    // giving "-", hz; with Beijing first, both held answers arrive in turn, giving "-", bj, hz.
    std::vector<Case> cases;
    for (Outcome failure : {Outcome::ServerError, Outcome::NotFound, Outcome::Garbage, Outcome::Refused}) {
        cases.push_back({failure, false, {"-", hz}, {"-", hzSite}});
        cases.push_back({failure, true, {"-", bj, hz}, {"-", bjSite, hzSite}});
    }
    // An answer that nothing lies near is an answer: what the older fixes found is stale.
    cases.push_back({Outcome::NothingNear, false, {"-"}, {"-"}});
    // Hangzhou-first or Beijing-first, both held answers are older than the delivered empty
    // success, so each is dropped.
    cases.push_back({Outcome::NothingNear, true, {"-"}, {"-"}});

    for (const Case& c : cases) {
        // Names the outcome and release order on any failure inside the loop.
        SCOPED_TRACE(std::string(apptest::HeldMapService::nameOf(c.newestAnswer)) +
                     (c.beijingFirst ? ", Beijing let go first" : ", Hangzhou let go first"));
        // A fresh service per case, so held latitudes and outcomes do not carry into the next
        // case.
        apptest::HeldMapService service;
        plat::MapServices::setServiceUrl(service.url());
        service.hold(beijing.latitude);
        service.hold(hangzhou.latitude);
        // Both searches at the newest position get the case's outcome instead of a normal answer.
        service.answerAt(newest.latitude, c.newestAnswer);
        auto recorder = std::make_shared<Recorder>();
        auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
        // Six requests: a reverse geocode and a place search at each position, asked oldest first.
        for (const Coordinate& at : {beijing, hangzhou, newest}) {
            client->reverseGeocode({at, 10000, true});
            client->placeAround({"鹭程快递", at, 20000, true});
        }
        // All six are at the service before any is released, so the order asked is fixed.
        ASSERT_TRUE(service.waitForRequests(6));
        // Four outstanding means only the newest position's two searches have finished; the drain
        // then delivers them before either held position answers.
        ASSERT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(4, 10));
        plat::RunLoop::main().drain();
        ASSERT_EQ(recorder->addresses.size(), 1u);

        // Lets one held position answer first; waiting for two outstanding and draining delivers
        // it before the other is released, fixing the delivery order the case expects.
        service.release(c.beijingFirst ? beijing.latitude : hangzhou.latitude);
        ASSERT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(2, 10));
        plat::RunLoop::main().drain();
        service.release();
        settle();

        std::vector<std::string> addresses;
        // A delivered nullopt is written as "-" so failures keep their place in the sequence.
        for (const auto& a : recorder->addresses) addresses.push_back(a ? a->formattedAddress : "-");
        std::vector<std::string> places;
        for (const auto& list : recorder->placeLists) {
            // Each position yields at most one site here, so the first name stands for the whole
            // list.
            ASSERT_LE(list.size(), 1u);
            places.push_back(list.empty() ? "-" : list[0].name);
        }
        EXPECT_EQ(addresses, c.addresses);
        EXPECT_EQ(places, c.places);
    }
}

// A failed answer older than a delivered one that succeeded is not delivered: it would read as nothing
// found where something was.
TEST_F(MapKitTest, AFailedAnswerOlderThanADeliveredSuccessIsDropped) {
    // Beijing is both held and set to fail, so its failure comes back only after the Hangzhou
    // success has been delivered.
    apptest::HeldMapService service;
    plat::MapServices::setServiceUrl(service.url());
    service.hold(apptest::HeldMapService::kBeijingLatitude);
    service.answerAt(apptest::HeldMapService::kBeijingLatitude,
                     apptest::HeldMapService::Outcome::ServerError);
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
    client->reverseGeocode({{apptest::HeldMapService::kBeijingLatitude, 116.46}, 10000, true});
    // Beijing is already held at the service before the newer request is asked.
    ASSERT_TRUE(service.waitForRequests(1));
    client->reverseGeocode({{30.27, 120.12}, 10000, true});
    // One outstanding means the Hangzhou search has finished; the drain delivers its success
    // first.
    ASSERT_TRUE(plat::WorkerPool::shared().waitUntilOutstanding(1, 10));
    plat::RunLoop::main().drain();
    service.release();
    settle();
    ASSERT_EQ(recorder->addresses.size(), 1u);
    ASSERT_TRUE(recorder->addresses[0]);
    // The only address heard is the later success; the older failure was dropped.
    EXPECT_EQ(recorder->addresses[0]->formattedAddress, apptest::HeldMapService::kFormatted);
}

// More searches than workers: the first kMaxThreads wait at the service and the rest wait in the
// pool's queue, and releasing the client must stop both.
TEST_F(MapKitTest, AClientLetGoSendsNoQueuedSearchAndEndsThoseUnderWay) {
    apptest::HeldMapService service;
    plat::MapServices::setServiceUrl(service.url());
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
    // Every worker waits at the service; four more searches wait for a worker.
    constexpr std::size_t kQueued = 4;
    // All at one position; the positions do not matter here, only the number of searches.
    for (std::size_t i = 0; i < plat::WorkerPool::kMaxThreads + kQueued; ++i)
        client->reverseGeocode({{30.27, 120.12}, 10000, true});
    ASSERT_TRUE(service.waitForRequests(plat::WorkerPool::kMaxThreads));
    // Outstanding counts the running and the queued searches together.
    EXPECT_EQ(plat::WorkerPool::shared().outstanding(), plat::WorkerPool::kMaxThreads + kQueued);

    // Gone: the transfers under way end while the service still holds them, and the queued ones never go.
    client.reset();
    // Idle is reached while the service still holds every request, so the running transfers ended
    // on their own and not because an answer came.
    EXPECT_TRUE(plat::WorkerPool::shared().waitUntilIdle(10));
    service.release();
    settle();
    // Only the first kMaxThreads requests ever reached the service; the four queued ones were
    // never sent.
    EXPECT_EQ(service.requests(), plat::WorkerPool::kMaxThreads);
    EXPECT_TRUE(recorder->addresses.empty());
}

// A client let go while its searches are still connecting: once the connections are made, nothing is sent
// on them. The search of a client that stays goes on through the same slow service.
TEST_F(MapKitTest, ASearchCalledOffWhileConnectingNeverSendsItsRequest) {
    // This service lets connections start but holds them until release, so the searches sit
    // between connecting and sending.
    testsupport::SlowConnectService service;
    plat::MapServices::setServiceUrl(service.url());
    auto recorder = std::make_shared<Recorder>();
    auto client = std::make_shared<plat::SearchClient>(kKey, recorder.get());
    auto staying = std::make_shared<Recorder>();
    auto stayingClient = std::make_shared<plat::SearchClient>(kKey, staying.get());
    client->reverseGeocode({{22.5400, 113.9540}, 10000, true});
    client->placeAround({"鹭程快递", {22.5400, 113.9540}, 20000, true});
    stayingClient->reverseGeocode({{30.2700, 120.1200}, 10000, true});
    // Three connections under way: the released client's two and the staying client's one.
    ASSERT_TRUE(service.waitForConnecting(3));

    client.reset();
    service.release();
    // Reads what arrived on the three connections once they are made; the released client's may
    // close without sending anything.
    const std::string sent = service.readConnections(3);
    // 22.54 is written with six decimals as 22.540000, so this substring would catch any request
    // from the released client.
    EXPECT_EQ(sent.find("lat=22.54"), std::string::npos) << sent;
    // The staying request on the wire: path, key, then latitude and longitude with six decimals,
    // so 30.27 becomes 30.270000.
    EXPECT_NE(sent.find("GET /map/regeocode?key=" + std::string(kKey) + "&lat=30.270000&lng=120.120000"),
              std::string::npos)
        << sent;
    settle();
    EXPECT_TRUE(recorder->addresses.empty());
    EXPECT_TRUE(recorder->placeLists.empty());
    // The service closed without answering: a failed search.
    ASSERT_EQ(staying->addresses.size(), 1u);
    // The staying client hears a nullopt: the connection closed without a reply and counts as a
    // failure.
    EXPECT_FALSE(staying->addresses[0]);
}

// The readers are static and parse reply text directly: a null address, a refused status or text
// that is not JSON all give nullopt.
TEST_F(MapKitTest, ReadersTakeOnlyWellFormedAnswers) {
    EXPECT_FALSE(plat::SearchClient::readReGeocode(R"({"status":"ok","address":null})"));
    EXPECT_FALSE(plat::SearchClient::readReGeocode(R"({"status":"denied","message":"invalid key"})"));
    EXPECT_FALSE(plat::SearchClient::readReGeocode("not json"));
    const auto places = plat::SearchClient::readPlaces(
        R"({"status":"ok","places":[{"name":"A","address":"x","lat":1.5,"lng":2.5},{"name":"B"},7]})");
    // Of three entries only the first is read: the second lacks fields the first has and the third
    // is a number, not an object.
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].name, "A");
    EXPECT_EQ(places[0].location, (Coordinate{1.5, 2.5}));
    // A reply nested past what any answer needs is not read at all.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(plat::SearchClient::readPlaces(
                    R"({"status":"ok","places":[{"name":"A","lat":1.5,"lng":2.5,"x":)" + deep + "}]}")
                    .empty());
}

// A map view needs only showsUserLocation and a live object to get fixes; one that never shows the
// location gets none, and a fix posted before its view is destroyed is dropped.
TEST_F(MapKitTest, FixesReachEveryMapViewShowingTheUserLocationOnScreenOrNot) {
    auto& source = plat::LocationSource::shared();
    // A fixed position is handed out as the current position when a view starts showing the
    // location.
    source.setFixedPosition({22.54, 113.954});
    auto recorder = std::make_shared<Recorder>();
    // Never put in a window.
    auto offScreen = std::make_shared<plat::MapView>(plat::Rect(0, 0, 320, 504));
    offScreen->setDelegate(recorder.get());
    offScreen->setShowsUserLocation(true);
    // Following the user makes the map recentre on each fix, which the centre checks below rely
    // on.
    offScreen->setUserTrackingMode(plat::UserTrackingMode::Follow, true);
    auto other = std::make_shared<Recorder>();
    auto notShowing = std::make_shared<plat::MapView>(plat::Rect(0, 0, 100, 100));
    notShowing->setDelegate(other.get());

    // Showing the location asked for permission (granted) and brings the current position.
    EXPECT_EQ(plat::LocationManager::requests(), std::vector<std::string>{"whenInUse"});
    EXPECT_EQ(plat::LocationManager::authorizationStatus(), plat::AuthorizationStatus::AuthorizedWhenInUse);
    // Nothing arrives synchronously; the first fix waits for the main loop.
    EXPECT_TRUE(recorder->fixes.empty());
    plat::RunLoop::main().drain();
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0].at, (Coordinate{22.54, 113.954}));
    EXPECT_TRUE(recorder->fixes[0].updatingLocation);
    EXPECT_EQ(offScreen->centerCoordinate(), (Coordinate{22.54, 113.954}));

    source.feed(23.135, 113.323);
    // A heading update makes its own callback, with updating false, after the position's one.
    source.feedHeading(90);
    plat::RunLoop::main().drain();
    // One initial fix, one new position, one heading: three callbacks in that order.
    ASSERT_EQ(recorder->fixes.size(), 3u);
    EXPECT_EQ(recorder->fixes[1].at, (Coordinate{23.135, 113.323}));
    EXPECT_TRUE(recorder->fixes[1].updatingLocation);
    EXPECT_FALSE(recorder->fixes[2].updatingLocation);
    EXPECT_EQ(offScreen->userLocation()->heading(), 90);
    EXPECT_EQ(offScreen->centerCoordinate(), (Coordinate{23.135, 113.323}));
    EXPECT_TRUE(other->fixes.empty());

    // A fix already on its way to a view that goes meanwhile is dropped.
    source.feed(30.0, 120.0);
    // The view is destroyed after the fix was posted but before the loop ran it.
    offScreen.reset();
    plat::RunLoop::main().drain();
    EXPECT_EQ(recorder->fixes.size(), 3u);
    // The source holds no view once the only showing view is gone.
    EXPECT_EQ(source.liveViewCount(), 0u);
}

// With the prompt answered no, each request is still recorded, the first decides the status and a
// later one changes nothing; a view showing the location then gets no fix and asks no more.
TEST_F(MapKitTest, NoFixWithoutPermissionAndARecordOfEveryRequest) {
    plat::LocationManager::setPromptAnswer(false);
    plat::LocationManager manager;
    // The first request meets the prompt and sets the status to denied.
    manager.requestAlwaysAuthorization();
    manager.requestWhenInUseAuthorization();  // decided already: recorded, changes nothing
    EXPECT_EQ(plat::LocationManager::requests(), (std::vector<std::string>{"always", "whenInUse"}));
    EXPECT_EQ(plat::LocationManager::authorizationStatus(), plat::AuthorizationStatus::Denied);

    plat::LocationSource::shared().setFixedPosition({22.54, 113.954});
    auto recorder = std::make_shared<Recorder>();
    auto view = std::make_shared<plat::MapView>(plat::Rect(0, 0, 320, 504));
    view->setDelegate(recorder.get());
    view->setShowsUserLocation(true);
    // Fed after the view started showing the location, and still not delivered.
    plat::LocationSource::shared().feed(23.1, 113.3);
    plat::RunLoop::main().drain();
    EXPECT_TRUE(recorder->fixes.empty());
    EXPECT_EQ(plat::LocationManager::requests().size(), 2u);  // the map view asked no more
}

// A track replays its points one per 5 seconds of the manual clock, starting with the first point;
// 4.9 seconds gives one fix and 5.0 the second.
TEST_F(MapKitTest, AReplayedTrackMovesAtItsPace) {
    auto& source = plat::LocationSource::shared();
    source.setTrack({{22.54, 113.954}, {22.55, 113.96}, {22.56, 113.97}}, 5);
    auto recorder = std::make_shared<Recorder>();
    auto view = std::make_shared<plat::MapView>(plat::Rect(0, 0, 320, 504));
    view->setDelegate(recorder.get());
    view->setShowsUserLocation(true);
    // At 4.9 only the first point has been delivered.
    plat::RunLoop::main().advance(4.9);
    ASSERT_EQ(recorder->fixes.size(), 1u);
    plat::RunLoop::main().advance(0.1);
    ASSERT_EQ(recorder->fixes.size(), 2u);
    EXPECT_EQ(recorder->fixes[1].at, (Coordinate{22.55, 113.96}));
    // Sixty more seconds bring only the third point: the track ends on its last point and does not
    // repeat.
    plat::RunLoop::main().advance(60);
    ASSERT_EQ(recorder->fixes.size(), 3u);
    EXPECT_EQ(source.position(), (Coordinate{22.56, 113.97}));
}

// Duplicates are ignored when annotations are added, a delegate without a view for an annotation
// gets a default red pin added to the map, and views with a reuse identifier return to a pool when
// removed.
TEST_F(MapKitTest, AnnotationsTheirViewsReuseAndTheVisibleRegion) {
    auto recorder = std::make_shared<Recorder>();
    plat::MapView map(plat::Rect(0, 0, 300, 400));
    map.setDelegate(recorder.get());
    auto pin = [](double lat, double lng) {
        auto p = std::make_shared<plat::PointAnnotation>();
        p->setCoordinate({lat, lng});
        p->setTitle("t");
        p->setSubtitle("s");
        return std::static_pointer_cast<plat::Annotation>(p);
    };
    auto a = pin(22.50, 113.90);
    auto b = pin(22.60, 114.00);
    // Adding a twice in one call still leaves two annotations.
    map.addAnnotations({a, b, a});
    ASSERT_EQ(map.annotations().size(), 2u);
    // No view from the delegate: the default red pin.
    auto viewA = std::dynamic_pointer_cast<plat::PinAnnotationView>(map.viewForAnnotation(*a));
    ASSERT_TRUE(viewA);
    EXPECT_EQ(viewA->pinColor(), plat::PinColor::Red);
    EXPECT_EQ(viewA->superview(), &map);

    // Showing both pins centres the map on their midpoint: (22.50 + 22.60) / 2 = 22.55 and (113.90
    // + 114.00) / 2 = 113.95, with both pins inside the 300 x 400 bounds.
    map.showAnnotations({a, b}, false);
    EXPECT_DOUBLE_EQ(map.centerCoordinate().latitude, 22.55);
    EXPECT_DOUBLE_EQ(map.centerCoordinate().longitude, 113.95);
    for (const auto& annotation : {a, b}) {
        const plat::Point p = map.pointForCoordinate(annotation->coordinate());
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 300);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, 400);
    }
    map.setCenterCoordinate({22.6, 114.0}, false);
    // The centre coordinate maps to the middle of the bounds: 300 / 2 = 150 and 400 / 2 = 200.
    EXPECT_EQ(map.pointForCoordinate({22.6, 114.0}), (plat::Point{150, 200}));

    // Removed views with a reuse identifier wait in the pool.
    auto reusable = std::make_shared<plat::PinAnnotationView>(nullptr, "pin");
    auto c = pin(22.7, 114.1);
    // Hands out the same view for any annotation it is asked about.
    struct Giver : plat::Object, plat::MapViewDelegate {
        std::shared_ptr<plat::AnnotationView> next;
        std::shared_ptr<plat::AnnotationView> viewForAnnotation(
            plat::MapView&, const std::shared_ptr<plat::Annotation>&) override {
            return next;
        }
    };
    auto giver = std::make_shared<Giver>();
    giver->next = reusable;
    map.setDelegate(giver.get());
    map.addAnnotation(c);
    // The map uses the delegate's view as given and binds it to c.
    EXPECT_EQ(map.viewForAnnotation(*c), reusable);
    EXPECT_EQ(reusable->annotation(), c);
    map.removeAnnotations(map.annotations());
    EXPECT_TRUE(map.annotations().empty());
    EXPECT_EQ(reusable->superview(), nullptr);
    EXPECT_EQ(map.dequeueReusableAnnotationViewWithIdentifier("pin"), reusable);
    // Dequeue hands the view out once; the pool is then empty for that identifier.
    EXPECT_EQ(map.dequeueReusableAnnotationViewWithIdentifier("pin"), nullptr);
}

// A pin shows a callout on tap only after setCanShowCallout(true); the text is title, newline,
// subtitle, and the next tap hides it again.
TEST_F(MapKitTest, ATapOnAPinShowsItsCallout) {
    auto annotation = std::make_shared<plat::PointAnnotation>();
    annotation->setTitle("鹭程快递蛇口网点");
    annotation->setSubtitle("南山区工业八路66号");
    plat::PinAnnotationView pin(annotation, "p");
    pin.touchesEnded(plat::Touch{});
    EXPECT_FALSE(pin.isCalloutShown());
    pin.setCanShowCallout(true);
    pin.touchesEnded(plat::Touch{});
    EXPECT_EQ(pin.calloutText(), "鹭程快递蛇口网点\n南山区工业八路66号");
    pin.touchesEnded(plat::Touch{});
    EXPECT_FALSE(pin.isCalloutShown());
}

// Makes purple pins with the given abilities for every annotation.
struct PinMaker : plat::Object, plat::MapViewDelegate {
    bool callout = true;
    bool drop = false;
    bool draggable = false;
    std::shared_ptr<plat::AnnotationView> viewForAnnotation(
        plat::MapView&, const std::shared_ptr<plat::Annotation>& annotation) override {
        auto pin = std::make_shared<plat::PinAnnotationView>(annotation, "pin");
        pin->setCanShowCallout(callout);
        pin->setAnimatesDrop(drop);
        pin->setDraggable(draggable);
        pin->setPinColor(plat::PinColor::Purple);
        return pin;
    }
};

// A map filling a window, centred where the pins are put.
struct PinnedMap {
    std::shared_ptr<PinMaker> maker = std::make_shared<PinMaker>();
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>(plat::Rect(0, 0, 320, 568));
    std::shared_ptr<plat::MapView> map = std::make_shared<plat::MapView>(plat::Rect(0, 40, 320, 480));

    PinnedMap() {
        map->setDelegate(maker.get());
        map->setCenterCoordinate({22.55, 113.95}, false);
        window->addSubview(map);
    }
    // Each pin is laid out at once, so its view's frame is set before a test reads or taps it.
    std::shared_ptr<plat::PointAnnotation> pin(double lat, double lng, std::string title = "t") {
        auto p = std::make_shared<plat::PointAnnotation>();
        p->setCoordinate({lat, lng});
        p->setTitle(std::move(title));
        p->setSubtitle("s");
        map->addAnnotation(p);
        window->layoutIfNeeded();
        return p;
    }
    // Dereferences without a check; the annotation must be on the map with a view.
    plat::AnnotationView& viewOf(const plat::Annotation& a) { return *map->viewForAnnotation(a); }
    // The window point of the middle of the annotation's view.
    plat::Point middleOf(const plat::Annotation& a) {
        plat::AnnotationView& v = viewOf(a);
        // A null target view converts into window coordinates, which is what sendTap and sendDrag
        // take.
        return v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr);
    }
    // Where the view's bottom centre (its tip) is drawn, in the map.
    plat::Point tipOf(const plat::Annotation& a) {
        // The frame is in the map's coordinates, since pin views are the map's subviews.
        const plat::Rect f = viewOf(a).frame();
        return {f.midX(), f.maxY()};
    }
};

// At most one callout is shown: tapping a pin opens its callout and brings it to the front,
// tapping another moves the callout there, and tapping the map away from the pins, tapping the
// selected pin again or removing the pin clears it.
TEST_F(MapKitTest, TapsOnPinsOpenMoveAndCloseOneCallout) {
    PinnedMap m;
    auto a = m.pin(22.55, 113.948, "鹭程快递蛇口网点");
    auto b = m.pin(22.553, 113.952, "鹭程快递福田中心网点");

    // sendTap returns the view that took the tap, so this also checks the pin and not the map was
    // hit.
    ASSERT_EQ(m.window->sendTap(m.middleOf(*a)), &m.viewOf(*a));
    EXPECT_EQ(m.map->selectedAnnotation(), a);
    EXPECT_EQ(m.viewOf(*a).calloutText(), "鹭程快递蛇口网点\ns");
    // Shown over the other pins.
    EXPECT_EQ(m.map->subviews().back().get(), &m.viewOf(*a));

    // Another pin takes the callout over.
    m.window->sendTap(m.middleOf(*b));
    EXPECT_FALSE(m.viewOf(*a).isCalloutShown());
    EXPECT_EQ(m.viewOf(*b).calloutText(), "鹭程快递福田中心网点\ns");

    // The map itself, away from the pins, closes it.
    ASSERT_EQ(m.window->sendTap({5, 500}), m.map.get());
    EXPECT_FALSE(m.viewOf(*b).isCalloutShown());
    EXPECT_EQ(m.map->selectedAnnotation(), nullptr);

    // A second tap on the selected pin closes it too; a pin without a callout selects without one.
    m.window->sendTap(m.middleOf(*a));
    // The second tap on the now selected pin closes its callout.
    m.window->sendTap(m.middleOf(*a));
    EXPECT_FALSE(m.viewOf(*a).isCalloutShown());
    m.maker->callout = false;
    // Made after the flag changed, so only c lacks a callout; b, tapped just before, loses its
    // callout when c is selected.
    auto c = m.pin(22.545, 113.95);
    m.window->sendTap(m.middleOf(*b));
    m.window->sendTap(m.middleOf(*c));
    EXPECT_EQ(m.map->selectedAnnotation(), c);
    EXPECT_FALSE(m.viewOf(*b).isCalloutShown());
    EXPECT_FALSE(m.viewOf(*c).isCalloutShown());

    // A removed pin is no longer selected.
    m.map->removeAnnotation(c);
    EXPECT_EQ(m.map->selectedAnnotation(), nullptr);
}

// The callout's frame in the map's coordinates; empty when none is shown.
plat::Rect calloutFrame(const plat::AnnotationView& pin, const plat::MapView& map) {
    // The pin draws itself; its one subview is the callout.
    if (!pin.isCalloutShown() || pin.subviews().size() != 1) return {};
    const plat::View& callout = *pin.subviews().front();
    return callout.convertRectToView(callout.bounds(), &map);
}

// Inclusive on all four edges: a callout flush with the map's edge counts as inside.
bool within(const plat::Rect& inner, const plat::Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// Each case puts a pin's tip near an edge or corner of the map, selects it and checks the callout
// stays inside the map, above the pin when it fits and below the tip when not, never over the pin.
TEST_F(MapKitTest, ACalloutStaysWhollyInsideTheMap) {
    // Where each pin's tip stands in the 320 x 480 map.
    struct Case {
        const char* name;
        plat::Point tip;
    } cases[] = {
        {"top left", {6, 20}},        {"top", {160, 30}},
        {"top right", {314, 25}},     {"left", {4, 240}},
        {"middle", {160, 240}},       {"right", {318, 240}},
        {"bottom left", {8, 478}},    {"bottom", {160, 479}},
        {"bottom right", {315, 476}}, {"just under the top", {160, 50}},
    };
    for (const Case& c : cases) {
        PinnedMap m;
        // Added at (0, 0), then moved onto the map by coordinate; setNeedsLayout lets the next
        // layout place the view at its new spot.
        auto a = m.pin(0, 0);
        a->setCoordinate(m.map->coordinateForPoint(c.tip));
        m.map->setNeedsLayout();
        m.window->layoutIfNeeded();
        m.map->selectAnnotation(a);
        const plat::Rect callout = calloutFrame(m.viewOf(*a), *m.map);
        ASSERT_FALSE(callout.isEmpty()) << c.name;
        EXPECT_TRUE(within(callout, m.map->bounds())) << c.name << ": " << callout.x() << ", " << callout.y()
                                                      << ", " << callout.width() << " x " << callout.height();
        // Above the pin where there is room, else below its tip; never over the pin's own head.
        const plat::Rect pin = m.viewOf(*a).frame();
        EXPECT_TRUE(callout.maxY() <= pin.minY() || callout.minY() >= pin.maxY()) << c.name;
        // Only where there is room above does the callout have to sit above the pin.
        if (pin.minY() >= callout.height() + 4) {
            EXPECT_LE(callout.maxY(), pin.minY()) << c.name;
        }
    }

    // Away from the edges it stands centred over the pin, and it follows the pin when the map moves it
    // under the top edge.
    PinnedMap m;
    auto a = m.pin(22.55, 113.95);
    m.map->selectAnnotation(a);
    const plat::Point tip = m.tipOf(*a);
    plat::Rect callout = calloutFrame(m.viewOf(*a), *m.map);
    EXPECT_DOUBLE_EQ(callout.midX(), tip.x);
    EXPECT_LT(callout.maxY(), m.viewOf(*a).frame().minY());
    // The map centre is at y 240 of 480; centring on the point 215 below the tip moves the tip by
    // 240 - (tip.y + 215), to 25, too near the top for a callout above it.
    m.map->setCenterCoordinate(m.map->coordinateForPoint({150, tip.y + 215}), false);
    m.window->layoutIfNeeded();
    callout = calloutFrame(m.viewOf(*a), *m.map);
    EXPECT_NEAR(m.tipOf(*a).y, 25, 1e-9);
    EXPECT_TRUE(within(callout, m.map->bounds())) << callout.y();
    // With no room above, the callout now sits below the tip.
    EXPECT_GE(callout.minY(), m.tipOf(*a).y);
}

// A callout points at its pin: once the pin has left the map, however it left, the callout closes rather
// than waiting at the edge, and a pin outside the map shows none.
TEST_F(MapKitTest, ACalloutWhosePinLeavesTheMapCloses) {
    // Each case moves a selected pin one way and states whether its callout may still be shown.
    const struct Case {
        const char* name;
        std::function<void(PinnedMap& m, plat::PointAnnotation& pin)> move;
        bool shown;
    } cases[] = {
        {"dragged within the map",
         [](PinnedMap& m, plat::PointAnnotation& pin) {
             const plat::Point from = m.middleOf(pin);
             m.window->sendDrag(from, {from.x + 60, from.y - 40});
         },
         true},
        {"dragged out over the top edge",
         [](PinnedMap& m, plat::PointAnnotation& pin) {
             const plat::Point from = m.middleOf(pin);
             // Moving up by the tip's y plus 10 leaves the tip 10 points above the map's top edge.
             m.window->sendDrag(from, {from.x, from.y - m.tipOf(pin).y - 10});
         },
         false},
        {"dragged out past the right edge and back in",
         [](PinnedMap& m, plat::PointAnnotation& pin) {
             // The touches are sent to the pin view directly, so it sees a path that leaves the
             // map to the right and ends inside it again.
             plat::AnnotationView& view = m.viewOf(pin);
             const plat::Point from = m.middleOf(pin);
             view.touchesBegan(plat::Touch{from});
             view.touchesMoved(plat::Touch{{from.x + 200, from.y}});
             // Ends 20 points right of the start, inside the map, yet the callout stays closed
             // because the pin left the map once during the drag.
             view.touchesMoved(plat::Touch{{from.x + 20, from.y}});
             view.touchesEnded(plat::Touch{{from.x + 20, from.y}});
         },
         false},
        {"the map moved away from it",
         [](PinnedMap& m, plat::PointAnnotation& pin) {
             // Centring 260 points below the tip moves it to 240 - 260 = -20, above the map.
             m.map->setCenterCoordinate(m.map->coordinateForPoint({m.tipOf(pin).x, m.tipOf(pin).y + 260}),
                                        false);
             m.window->layoutIfNeeded();
         },
         false},
        {"moved out by its position",
         [](PinnedMap& m, plat::PointAnnotation& pin) {
             // x of -30 places the pin left of the map.
             pin.setCoordinate(m.map->coordinateForPoint({-30, 200}));
             m.map->setNeedsLayout();
             m.window->layoutIfNeeded();
         },
         false},
    };
    for (const Case& c : cases) {
        PinnedMap m;
        // Draggable so the drag cases move the pin instead of being read as taps.
        m.maker->draggable = true;
        auto a = m.pin(22.55, 113.95, "鹭程快递蛇口网点");
        m.map->selectAnnotation(a);
        ASSERT_TRUE(m.viewOf(*a).isCalloutShown()) << c.name;
        c.move(m, *a);
        EXPECT_EQ(m.viewOf(*a).isCalloutShown(), c.shown) << c.name;
        // Selection follows the callout: a closed callout also deselects the pin.
        EXPECT_EQ(m.map->selectedAnnotation() == a, c.shown) << c.name;
        if (c.shown) {
            EXPECT_TRUE(within(calloutFrame(m.viewOf(*a), *m.map), m.map->bounds())) << c.name;
        }
    }

    PinnedMap m;
    auto outside = m.pin(0, 0);
    // The tip at y 500 lies below the 480 point map, so selecting the pin must not open a callout.
    outside->setCoordinate(m.map->coordinateForPoint({160, 500}));
    m.map->setNeedsLayout();
    m.window->layoutIfNeeded();
    m.map->selectAnnotation(outside);
    EXPECT_FALSE(m.viewOf(*outside).isCalloutShown());
}

// A dropping pin starts with its tip at the map's top edge, above its place, and falls straight
// down while the manual clock advances, landing exactly on its place after the drop duration.
TEST_F(MapKitTest, ADroppingPinFallsOntoItsPlaceWithTheClock) {
    PinnedMap m;
    m.maker->drop = true;
    auto a = m.pin(22.55, 113.95);
    const plat::Point place = m.map->pointForCoordinate(a->coordinate());
    // It starts just above the map.
    EXPECT_DOUBLE_EQ(m.tipOf(*a).y, 0);
    EXPECT_DOUBLE_EQ(m.tipOf(*a).x, place.x);

    double last = m.tipOf(*a).y;
    // Three quarters of the drop duration in quarter steps: each step lowers the tip without
    // reaching the place.
    for (int step = 0; step < 3; ++step) {
        plat::RunLoop::main().advance(plat::MapView::kDropDuration / 4);
        EXPECT_GT(m.tipOf(*a).y, last) << step;
        EXPECT_LT(m.tipOf(*a).y, place.y) << step;
        last = m.tipOf(*a).y;
    }
    // A full further duration passes the end of the drop, so the pin has landed.
    plat::RunLoop::main().advance(plat::MapView::kDropDuration);
    EXPECT_EQ(m.tipOf(*a), place);
    // Landed: layout keeps it there, and a pin without the flag is in place at once.
    m.map->setNeedsLayout();
    m.window->layoutIfNeeded();
    EXPECT_EQ(m.tipOf(*a), place);
    m.maker->drop = false;
    auto b = m.pin(22.553, 113.952);
    EXPECT_EQ(m.tipOf(*b), m.map->pointForCoordinate(b->coordinate()));
}

// A drag longer than a wobble moves a draggable pin by the drag's offset and closes its callout; a
// non-draggable pin stays put, a tiny drag counts as a tap and opens the callout, and neither
// other pins nor the map's region move.
TEST_F(MapKitTest, ADraggedPinTakesThePositionItIsDroppedAt) {
    struct Case {
        const char* name;
        bool draggable;
        plat::Point by;
        bool moves;
        bool calloutAfter;
    } cases[] = {
        {"dragged", true, {40, 30}, true, false},
        {"not draggable", false, {40, 30}, false, false},
        {"a wobble is a tap", true, {1, 2}, false, true},
    };
    for (const Case& c : cases) {
        PinnedMap m;
        m.maker->draggable = c.draggable;
        auto a = m.pin(22.55, 113.948);
        auto other = m.pin(22.553, 113.952);
        const plat::Coordinate before = a->coordinate();
        const plat::Point tip = m.tipOf(*a);
        const plat::MapRegion region = m.map->region();
        const plat::Point from = m.middleOf(*a);

        // The map is only shifted inside the window, so an offset in window points is the same
        // offset in map points.
        m.window->sendDrag(from, {from.x + c.by.x, from.y + c.by.y});
        if (c.moves) {
            // The new coordinate is the one under the old tip shifted by the drag.
            const plat::Coordinate expected = m.map->coordinateForPoint({tip.x + c.by.x, tip.y + c.by.y});
            EXPECT_NEAR(a->coordinate().latitude, expected.latitude, 1e-9) << c.name;
            EXPECT_NEAR(a->coordinate().longitude, expected.longitude, 1e-9) << c.name;
            EXPECT_NEAR(m.tipOf(*a).x, tip.x + c.by.x, 1e-6) << c.name;
            EXPECT_NEAR(m.tipOf(*a).y, tip.y + c.by.y, 1e-6) << c.name;
        } else {
            EXPECT_EQ(a->coordinate(), before) << c.name;
        }
        EXPECT_EQ(m.viewOf(*a).isCalloutShown(), c.calloutAfter) << c.name;
        // Nothing else moves.
        EXPECT_EQ(other->coordinate(), (Coordinate{22.553, 113.952})) << c.name;
        EXPECT_EQ(m.map->region().center, region.center) << c.name;
        EXPECT_EQ(m.map->region().latitudeDelta, region.latitudeDelta) << c.name;
    }

    // A drag the window cancels (it lost the focus) puts the pin back.
    PinnedMap m;
    m.maker->draggable = true;
    auto a = m.pin(22.55, 113.948);
    const plat::Point from = m.middleOf(*a);
    plat::AnnotationView& view = m.viewOf(*a);
    // Driven through the pin view's own touch methods, so the window never ends the touch.
    view.touchesBegan(plat::Touch{from});
    view.touchesMoved(plat::Touch{{from.x + 50, from.y}});
    // The coordinate already follows the drag while the touch is still moving.
    EXPECT_NE(a->coordinate(), (Coordinate{22.55, 113.948}));
    view.touchesCancelled(plat::Touch{from});
    // Cancelling restores the coordinate the pin had before the drag began.
    EXPECT_EQ(a->coordinate(), (Coordinate{22.55, 113.948}));
}

}  // namespace
