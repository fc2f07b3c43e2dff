#pragma once
// The images of the home slider: pictures chosen several at a time, shown
// round in a grid from which each can be taken out again, and sent together
// as the slider's new set, numbered by their place in the grid. The total
// is what the slider will hold: the live slides (read from the server when
// the screen opens) until new pictures are chosen, then the chosen ones,
// which replace them. An upload goes on when the screen is closed; its
// result is then not shown.

#include "Admin/PhotoUpload.h"

#include <optional>

class AppButton;
class PageFrame;
class QLabel;
namespace net { struct Reply; }
namespace slider_manage { class SliderGrid; }

class Slider_Manage : public photo_upload::PictureUploadScreen {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kGridHeight = 300;
    static constexpr int kPictureSide = 90;

    // How an upload's answer reads: a JSON answer with any status in 200-299
    // is a stored upload; sent whole without an answer, or a 2xx whose body
    // is not JSON, is unknown (the slides may be replaced); anything else
    // (not sent, another status) is a failure.
    enum class Outcome { Saved, Failed, Unknown };
    static Outcome outcomeOf(const net::Reply& reply);

    explicit Slider_Manage(QWidget* parent = nullptr);

    // "رفع الصور" (pickImages) picks; "تحديث صور السلايدر" uploads.
    void upload();

    PageFrame* frame() const { return m_frame; }
    AppButton* pickButton() const { return m_pick; }
    QLabel* countLabel() const { return m_count; }
    // The slides the server shows now; nullopt until read (or unreadable).
    std::optional<int> liveCount() const { return m_liveCount; }
    AppButton* uploadButton() const { return m_uploadButton; }

protected:
    void rebuildImages() override;

private:
    void loadLiveCount();
    void showCount();

    std::optional<int> m_liveCount;
    PageFrame* m_frame = nullptr;
    AppButton* m_pick = nullptr;
    QLabel* m_count = nullptr;
    slider_manage::SliderGrid* m_grid = nullptr;
    AppButton* m_uploadButton = nullptr;
};
