// The gallery program's state, messages and page list.
//
// A page is a title and a procedure that builds its body for the allotted
// width. Pages register themselves from their own file with GALLERY_PAGE, so
// new view kinds get a page without touching main.cpp:
//
//   static View my_page(const Gallery_State& s, Ctx<Gallery_Msg>* ctx) { ... }
//   GALLERY_PAGE("Buttons", 30, my_page);
//
// Pages are listed by their order number, then by title.
#pragma once
#include <string>
#include <vector>

#include "orvel/app/app.h"

namespace gallery {

using namespace orvel;

enum class Msg_Kind : uint8_t {
  None,
  Select_Page,  // value: page index
  Next_Page,    // value: +1 or -1
  Open_Second,
  Second_Opened,  // window
  Second_Closed,  // window
  Close_Second,
  Quit,
};

struct Gallery_Msg {
  Msg_Kind kind = Msg_Kind::None;
  int value = 0;
  Window_Id window = 0;
};

struct Gallery_State {
  int page = 0;
  std::vector<Window_Id> second_windows;
  int windows_opened = 0;
};

using Page_Build = View (*)(const Gallery_State&, Ctx<Gallery_Msg>*);

struct Gallery_Page {
  const char* title = "";
  int order = 0;
  Page_Build build = nullptr;
};

std::vector<Gallery_Page>& gallery_pages();

struct Page_Registration {
  Page_Registration(const char* title, int order, Page_Build build);
};

#define GALLERY_PAGE_CAT2(a, b) a##b
#define GALLERY_PAGE_CAT(a, b) GALLERY_PAGE_CAT2(a, b)
#define GALLERY_PAGE(title, order, build) \
  static ::gallery::Page_Registration GALLERY_PAGE_CAT(gallery_page_, __LINE__)(title, order, build)

// A small push button made of a click zone: sends msg when clicked.
View gallery_button(Ctx<Gallery_Msg>* ctx, std::string_view label, Widget_ID id, Gallery_Msg msg,
                    bool selected = false);

// A caption in the theme's text colour.
View gallery_text(Ctx<Gallery_Msg>* ctx, std::string_view text, float size = 0, Color color = {});

// Folder of the gallery's images.
std::string gallery_asset(std::string_view name);

}  // namespace gallery
