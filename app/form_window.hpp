// The form: a top-level window built from the layout table, holding its
// controls and raising their events to the bound handlers.
#pragma once

#include <memory>
#include <vector>

#include "controls.hpp"

namespace forms::internal {

class FormWindow final : public Form {
public:
    explicit FormWindow(const ProgramDescription& program);

    // Creates the window and its controls, hidden.
    void Create();
    // Shows the window with the focus on the first control in tab order.
    void Show();

    HWND hwnd() const { return hwnd_; }
    std::wstring ReportName() const override;
    void LookUpPictureBox(std::string_view name, Ref<PictureBox>& box) override;

    // Runs the handler bound to that control's mouse event, if any.
    void RaiseMouse(const std::string& control, MouseEvent event, std::int16_t button, std::int16_t shift, float x,
                    float y);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    HWND FirstTabStop() const;

    const ProgramDescription& program_;
    HWND hwnd_ = nullptr;
    win::GdiObject<HFONT> font_;
    win::Icon bigIcon_, smallIcon_;
    std::vector<std::unique_ptr<Control>> controls_;  // in creation order; they live as long as the process
    std::vector<HWND> tabOrder_;          // children by tab index
    HWND lastFocus_ = nullptr;            // restored when the form is activated again
};

}  // namespace forms::internal
