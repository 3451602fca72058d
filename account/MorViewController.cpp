/*
 * Drives the more tab: a one-section table of six fixed rows, plus a check against the store's
 * published version. Loading fills items_ and reads the customer id and installed version. It then
 * calls VersionButton, which fetches the store text and hands it to checkAppUpdate. That sets
 * flag_ and upToDate_ and may raise the tagged new-version alert. cellForRowAtIndexPath reads
 * flag_ to mark the version row, and willSelectRowAtIndexPath presents the chosen screen.
 */
#include "account/MorViewController.h"

#include "account/AboutViewController.h"
#include "account/FeedbackViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreTableViewCell.h"
#include "account/StoreSettings.h"
#include "parcel/ContrabandViewController.h"
#include "parcel/ExpressAgingViewController.h"
#include "parcel/SiteSearchViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/HttpGet.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Image.h"
#include "shell/LoginState.h"
#include "shell/ScreenWidth.h"
#include "shell/SelfClosingAlert.h"
#include "shell/TableCell.h"

PLAT_REGISTER_CLASS(MorViewController)

namespace {
// Row indexes follow the order of items_ in viewDidLoad; reordering one without the other makes a
// row open the wrong screen.
constexpr long kAboutRow = 0;
constexpr long kContrabandRow = 1;
constexpr long kSitesRow = 2;
constexpr long kAgingRow = 3;
constexpr long kFeedbackRow = 4;
constexpr long kVersionRow = 5;
constexpr char kVersionMarker[] = "\"version\":";
constexpr char kUnknownApp[] = "\"resultCount\":0";

// Empty when the bundle has no short version entry; version_ then holds an empty string.
std::string installedVersion() {
    return plat::Bundle::main().info("CFBundleShortVersionString").value_or("");
}
}  // namespace

MorViewController::MorViewController() { bindOutlet("tableView", tableView_); }

void MorViewController::viewDidLoad() {
    ConViewController::viewDidLoad();
    ScreenWidth::fit(*view());
    items_ = {
        {{"Name", "关于鹭程"}, {"ImageName", "Bund.bundle/images/more_about.png"}},
        {{"Name", "禁运品"}, {"ImageName", "Bund.bundle/images/tools_contraband.png"}},
        {{"Name", "服务网点"}, {"ImageName", "Bund.bundle/images/tools_network.png"}},
        {{"Name", "时效查询"}, {"ImageName", "Bund.bundle/images/tools_aging.png"}},
        {{"Name", "意见反馈"}, {"ImageName", "Bund.bundle/images/more_feedback.png"}},
        {{"Name", "检测升级"}, {"ImageName", "Bund.bundle/images/more_version.png"}},
    };
    customer_ = LoginState::read(LoginState::kCustomer);
    flag_ = 0;
    version_ = installedVersion();
    VersionButton();
}

void MorViewController::viewDidAppear(bool animated) {
    ConViewController::viewDidAppear(animated);
    // Read again on each appearance, so after logging in, the feedback row opens the form instead
    // of the login screen.
    customer_ = LoginState::read(LoginState::kCustomer);
}

std::string MorViewController::storePageAddress() {
    StoreSettings store = StoreSettings::current();
    return store.pageAddress + store.storeId + "&mt=8";
}

void MorViewController::VersionButton() {
    StoreSettings store = StoreSettings::current();
    std::optional<std::string> text = plat::HttpGet::text(store.lookupAddress + store.storeId);
    // An unreachable store, or one that does not know the app, tells nothing either way.
    if (!text || text->find(kUnknownApp) != std::string::npos) return;
    checkAppUpdate(*text);
}

bool MorViewController::checkAppUpdate(const std::string& storeText) {
    // For text holding "version":"2.1",... start lands on the opening quote and end on the comma,
    // so the cut is "2.1"; erasing the quotes leaves 2.1. No marker, or no comma after the value,
    // returns false without touching flag_.
    std::size_t marker = storeText.find(kVersionMarker);
    if (marker == std::string::npos) return false;
    std::size_t start = marker + std::char_traits<char>::length(kVersionMarker);
    std::size_t end = storeText.find(',', start);
    if (end == std::string::npos) return false;
    std::string storeVersion = storeText.substr(start, end - start);
    std::erase(storeVersion, '"');

    version_ = installedVersion();
    // Plain string equality: any difference, even a store version lower than the installed one,
    // counts as new and raises the alert.
    if (storeVersion == version_) {
        flag_ = 0;
        upToDate_ = true;
        plat::Log::line("已是最新版本！");
        return true;
    }
    flag_ = 1;
    upToDate_ = false;
    auto alert = std::make_shared<plat::AlertView>("", "新版本" + storeVersion + " 已发布！", this, "知道了",
                                                   std::vector<std::string>{"前往更新"});
    // The tag lets didDismissWithButtonIndex tell this alert from any other whose delegate is this
    // controller.
    alert->setTag(kNewVersionAlertTag);
    alert->show();
    return true;
}

void MorViewController::didDismissWithButtonIndex(plat::AlertView& alertView, long buttonIndex) {
    // Only index 1 of the new-version alert opens the store page; every other button just closes
    // it.
    if (alertView.tag() == kNewVersionAlertTag && buttonIndex == 1) {
        plat::Application::shared().openURL(storePageAddress());
    }
}

std::shared_ptr<plat::TableViewCell> MorViewController::cellForRowAtIndexPath(
    plat::TableView& tableView, const plat::IndexPath& indexPath) {
    auto cell = TableCell::dequeue<MoreTableViewCell>(tableView);
    if (!cell) return std::make_shared<plat::TableViewCell>();
    const Item& item = items_.at(static_cast<std::size_t>(indexPath.row));
    cell->imageName()->setImage(plat::Image::imageNamed(item.at("ImageName")));
    cell->name()->setText(item.at("Name"));
    // A nonzero flag_ shows the new-version mark; zero shows the installed version, e.g. "V 2.1".
    if (indexPath.row == kVersionRow) {
        if (flag_ != 0) {
            cell->newMark()->setHidden(false);
        } else {
            cell->version()->setHidden(false);
            cell->version()->setText("V " + version_);
        }
    }
    return cell;
}

std::optional<plat::IndexPath> MorViewController::willSelectRowAtIndexPath(plat::TableView&,
                                                                           const plat::IndexPath& indexPath) {
    const long row = indexPath.row;
    if (row == kAboutRow) {
        presentInStack(std::make_shared<AboutViewController>());
    } else if (row == kContrabandRow) {
        presentInStack(std::make_shared<ContrabandViewController>());
    } else if (row == kSitesRow) {
        presentInStack(std::make_shared<SiteSearchViewController>());
    } else if (row == kAgingRow) {
        presentInStack(std::make_shared<ExpressAgingViewController>());
    } else if (row == kFeedbackRow) {
        if (customer_.empty()) {
            SelfClosingAlert::show("您还未登录系统，请登录...", 1.0);
            presentInStack(std::make_shared<LoginViewController>());
        } else {
            presentInStack(std::make_shared<FeedbackViewController>());
        }
    } else if (row == kVersionRow) {
        // With a known difference the store is asked again and the alert repeats. Otherwise the
        // store is asked only while upToDate_ is false, and the up-to-date alert needs upToDate_
        // to be true afterwards, so an unreachable store shows nothing.
        if (flag_ != 0) {
            VersionButton();
        } else {
            // Without an earlier comparison there is nothing to claim yet: ask the store now.
            if (!upToDate_) VersionButton();
            if (upToDate_) std::make_shared<plat::AlertView>("", "已是最高版本", nullptr, "知道了")->show();
        }
    }
    // The about row is refused selection; the other rows return the path, so
    // didSelectRowAtIndexPath clears the highlight.
    if (row == kAboutRow) return std::nullopt;
    return indexPath;
}

void MorViewController::didSelectRowAtIndexPath(plat::TableView& tableView,
                                                const plat::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
}
