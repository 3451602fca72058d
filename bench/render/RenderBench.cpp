// Time to draw a frame at 2x, beside the floor no frame can go below (one Cairo fill of the same
// surface): a home-like screen (banner, four rows with icons and Chinese labels, a tab bar of three
// buttons) and a 30-row table. Each run reports the median and the worst frame; the worst is the run's
// first frame, which decodes the images and lays the texts out.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

using namespace plat;

// The 320 by 568 point window at this scale fills the 640 by 1136 pixel buffers used below.
constexpr double kScale = 2;

std::shared_ptr<Window> homeScreen() {
    // Sets the root that Image::imageNamed resolves the bundle paths against.
    Paths::setResources(QELK_BIN_DIR);
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::white(0.9));
    // The banner runs from y 64 to 184, where the first row starts.
    auto banner = std::make_shared<ImageView>(Rect{0, 64, 320, 120});
    banner->setImage(Image::imageNamed("Bund.bundle/images/gga.png"));
    window->addSubview(banner);
    const char* titles[] = {"我要查件", "我要寄件", "附近网点", "工具"};
    for (int i = 0; i < 4; ++i) {
        // The rows sit at y 184, 264, 344 and 424; the last ends at 504, above the tab bar at 519.
        auto row = std::make_shared<View>(Rect{0, 184 + 80.0 * i, 320, 80});
        row->setBackgroundColor(Color::white());
        auto icon = std::make_shared<ImageView>(Rect{15, 15, 50, 50});
        icon->setImage(
            Image::imageNamed("Bund.bundle/images/homepage_item_" + std::to_string(i + 1) + ".png"));
        row->addSubview(icon);
        auto label = std::make_shared<Label>(Rect{80, 20, 220, 40});
        label->setText(titles[i]);
        row->addSubview(label);
        window->addSubview(row);
    }
    // The bar runs from 519 to 568, the window's bottom edge.
    auto tabBar = std::make_shared<View>(Rect{0, 519, 320, 49});
    tabBar->setBackgroundColor(Color::white());
    const char* tabs[][2] = {{"首页", "homepage"}, {"我", "mine"}, {"更多", "more"}};
    for (int i = 0; i < 3; ++i) {
        // The buttons start at x 30, 130 and 230, each 60 wide, spread over the 320-point bar.
        auto tab = std::make_shared<Button>(Rect{30 + 100.0 * i, 2, 60, 45});
        tab->setImage(
            Image::imageNamed(std::string("Bund.bundle/images/bottom_btn_") + tabs[i][1] + "_normal.png"),
            ControlState::Normal);
        tab->setTitle(std::string(tabs[i][0]), ControlState::Normal);
        tab->setTitleColor(Color::gray(), ControlState::Normal);
        tab->titleLabel().setFont(Font::systemFontOfSize(10));
        tabBar->addSubview(tab);
    }
    window->addSubview(tabBar);
    return window;
}

struct ThirtyRows : TableViewDataSource {
    long numberOfRowsInSection(TableView&, long) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        // Cells come back from the table's reuse queue under the "row" identifier; a new cell is
        // made only when none is queued.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        // The numbers run 880000000000 to 880000000029 for the 30 rows.
        cell->textLabel().setText("运单 " + std::to_string(880000000000 + ip.row) + " 已签收");
        // The detail label may be absent, hence the check before setting it.
        if (auto* detail = cell->detailTextLabel()) detail->setText("广东省深圳市南山区科技园 南区 1号");
        cell->imageView().setImage(Image::imageNamed("Bund.bundle/images/order_sign_1.png"));
        return cell;
    }
};

// Runs frames, timing each, and reports the median and the worst as counters (microseconds).
template <class DrawFrame>
void timeFrames(benchmark::State& state, DrawFrame drawFrame) {
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawFrame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // With no iterations there is nothing to report, and no counters are set.
    if (micros.empty()) return;
    // The worst is taken first, since nth_element reorders the vector.
    const double worst = *std::max_element(micros.begin(), micros.end());
    // Only the element at size/2 is put in place. With 10 frames that is index 5, the upper of the
    // two middle values.
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = worst;
}

void BM_HomeScreenFrame(benchmark::State& state) {
    auto window = homeScreen();
    Renderer renderer;
    PixelBuffer buffer(640, 1136);
    timeFrames(state, [&] {
        renderer.render(*window, buffer, kScale);
        // DoNotOptimize keeps the compiler from dropping writes to a buffer nothing else reads.
        benchmark::DoNotOptimize(buffer.data());
    });
}
BENCHMARK(BM_HomeScreenFrame);

void BM_ThirtyRowTableFrame(benchmark::State& state) {
    Paths::setResources(QELK_BIN_DIR);
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 568}, TableViewStyle::Plain);
    ThirtyRows rows;
    table->setDataSource(&rows);
    // 30 rows of 60 points make 1800 points, more than the 568-point table.
    table->setRowHeight(60);
    window->addSubview(table);
    Renderer renderer;
    PixelBuffer buffer(640, 1136);
    timeFrames(state, [&] {
        renderer.render(*window, buffer, kScale);
        benchmark::DoNotOptimize(buffer.data());
    });
}
BENCHMARK(BM_ThirtyRowTableFrame);

void BM_FloorCairoFill(benchmark::State& state) {
    PixelBuffer buffer(640, 1136);
    // Wrapping the buffer in a surface and freeing it are timed too, with one white paint between.
    timeFrames(state, [&] {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            buffer.data(), CAIRO_FORMAT_ARGB32, buffer.width(), buffer.height(), buffer.stride());
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        benchmark::DoNotOptimize(buffer.data());
    });
}
BENCHMARK(BM_FloorCairoFill);

}  // namespace

BENCHMARK_MAIN();
