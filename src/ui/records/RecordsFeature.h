#pragma once
// Puts the record books into the main window: the sub-pages of the group "电子表格"
// (通讯录, 网址登录, 理财计划, 记事, 专题), their actions, enabling rules and notices.

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class CustInfoPage;
class LogInfoPage;
class PlanInfoPage;
class TfrmMain;
class TopicInfoPage;
class WebInfoPage;

class RecordsFeature
{
public:
    static void Install(TfrmMain &window, TDM &dm);

    // The pages the feature put into a window; nullptr before Install.
    static CustInfoPage *custPage(const TfrmMain &window);
    static WebInfoPage *webPage(const TfrmMain &window);
    static PlanInfoPage *planPage(const TfrmMain &window);
    static LogInfoPage *logPage(const TfrmMain &window);
    static TopicInfoPage *topicPage(const TfrmMain &window);
};

} // namespace lumeno::ui
