// The app's palette, its text styles and the sizes that recur on its screens, named for what they are
// for: every screen, row, bar and drawn picture takes its colours and fonts from here instead of
// writing them again. Where one role shows in slightly different values on different screens, each
// value keeps its own name beside the others (and says where it stands), so that the screens look as
// they do and the drift stays in sight until someone settles it. A clear background
// (`ui::Color::clear()`) is no colour and stays where it is written; the sample photos the program
// draws for its walks (app/program/SamplePhotos.cpp) are pictures, not the app's colours, and keep
// theirs. Constants; any thread.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <QColor>
#include <QString>

namespace Style {

// --- colours: paper and surfaces -----------------------------------------------------------------

// The paper behind the screens, lists, rows and editors.
inline const ui::Color kPage = ui::Color::rgb(246, 242, 233);
// The same paper drifted: the topic page, and the profile's rows (one step redder).
inline const ui::Color kPageTopic = ui::Color::rgb(246, 244, 234);
inline const ui::Color kPageProfileRow = ui::Color::rgb(247, 242, 233);
// The deeper paper between the profile's rows.
inline const ui::Color kPageProfile = ui::Color::rgb(239, 232, 219);
// The strip of the articles' tabs, and the marker at its right end.
inline const ui::Color kTabStrip = ui::Color::rgb(237, 229, 212);
// The white of cards, rows, forms, menus, sheets and the item's charts.
inline const ui::Color kSurface = ui::Color::whiteColor();
// The near-white of the bars along a sheet's edge: the profile's text bar, the follow-all bar.
inline const ui::Color kBarSurface = ui::Color::rgb(254, 254, 254);
// The panels under a chat input bar (faces, more).
inline const ui::Color kInputPanel = ui::Color::rgb(247, 247, 247);
// The face keyboard: its strip and ground, and its pages.
inline const ui::Color kFaceKeyboard = ui::Color::rgb(245, 245, 245);
inline const ui::Color kFacePages = ui::Color::rgb(248, 248, 255);
// The box a post quotes an item or a post in: in the rows, and drifted on the post's own page.
inline const ui::Color kQuoteBox = ui::Color::rgb(243, 239, 230);
inline const ui::Color kQuoteBoxDetail = ui::Color::rgb(244, 241, 235);
// The shade under the articles' banner title (the view is half transparent).
inline const ui::Color kBannerShade = ui::Color::rgb(97, 86, 77);
// Behind the photos being browsed.
inline const ui::Color kPhotoBackdrop = ui::Color::blackColor();
// The veil over a screen under a sheet or a menu (the veil's view is half transparent).
inline const ui::Color kDimmer = ui::Color::blackColor();
// The dark HUD's panel.
inline const ui::Color kHUDPanel = ui::Color::white(0, 0.8);
// Over a chosen photo of the album grid.
inline const ui::Color kSelectionVeil = ui::Color::whiteColor().withAlpha(0.3);

// --- colours: lines and frames -------------------------------------------------------------------

// Hairlines and frames: separators, borders of boxes, buttons and panels.
inline const ui::Color kLine = ui::Color::rgb(200, 199, 204);
// The hairline over the post page's menu: the same role, warmer.
inline const ui::Color kLineDetail = ui::Color::rgb(220, 216, 208);
// The face keyboard's top border and its one tab.
inline const ui::Color kFaceKeyboardLine = ui::Color::lightGrayColor();
// The borders of the item page's menu buttons (comment, discuss, watch, share).
inline const ui::Color kMenuButtonBorder = ui::Color::rgb(52, 52, 52);
// The border of the chat input bar's text box.
inline const ui::Color kInputBoxBorder = ui::Color::white(0.8);
// The frame of the list footer's box, and the ring of the list header.
inline const ui::Color kListFooterBorder = ui::Color::blackColor().withAlpha(0.5);
inline const ui::Color kListRingBorder = ui::Color::rgb(120, 120, 120, 0.1);

// --- colours: brand and accents ------------------------------------------------------------------

// The bar red: the navigation bar, the side menu's header, the check-in title, the account forms'
// main buttons and the sign-in screen's register title.
inline const ui::Color kBarRed = ui::Color::rgb(202, 0, 11);
// The accent red: authors' names, unread and chosen things, switches that are on, buttons that act.
inline const ui::Color kAccent = ui::Color::rgb(196, 35, 45);
// The gold of the bars' titles and tints, the side menu's texts and a box being edited.
inline const ui::Color kGold = ui::Color::rgb(208, 188, 145);
// Darker golds for small text on paper: an article's category, a quote row's market badge.
inline const ui::Color kSortText = ui::Color::rgb(190, 160, 100);
inline const ui::Color kBadgeText = ui::Color::rgb(160, 130, 70);
// A paged strip's chosen tab: its title and the line under it.
inline const ui::Color kTabChosen = ui::Color::redColor();
// The pressed tab's title.
inline const ui::Color kTabPressed = ui::Color::rgb(90, 90, 90);
// The QQ sign-in button.
inline const ui::Color kQQBlue = ui::Color::rgb(18, 183, 245);
// The send key of the chat's face panel.
inline const ui::Color kChatSend = ui::Color::rgb(10, 82, 104);
// A message row's swipe buttons: mark as read, delete (the platform's destructive red).
inline const ui::Color kSwipeMarkRead = ui::Color::rgb(199, 199, 204);
inline const ui::Color kSwipeDelete = ui::Color::rgb(255, 59, 48);
// A user row's follow button once the user is followed.
inline const ui::Color kFollowed = ui::Color::lightGrayColor();
// Links in rich text (posts, comments, messages), and the fill behind one being touched.
inline const ui::Color kLink = ui::Color::rgb(69, 121, 251);
inline const ui::Color kLinkTouchedFill = ui::Color::white(0.631);
// A link that does not open.
inline const ui::Color kLinkInactive = ui::Color::grayColor();
// A plain attributed label's own links until its owner sets others: at rest, and touched.
inline const ui::Color kLinkPlain = ui::Color::defaultTintColor();
inline const ui::Color kLinkPlainTouched = ui::Color::redColor();
// Tag chips: the chip, its title (also the tag editor's cross), the title of a chosen chip (whose
// ground is kAccent), the cross of a list of tags, and the ground of a chip's picture.
inline const ui::Color kChip = ui::Color::white(240 / 255.0);
inline const ui::Color kChipTitle = ui::Color::white(0.2);
inline const ui::Color kChipTitleChosen = ui::Color::whiteColor();
inline const ui::Color kChipCross{0.71, 0.867, 0.953, 1};
inline const ui::Color kChipPicture{0.5, 0, 0.5, 1};
// Page dots: the chat's more panel, and the face keyboard; each the other pages' and the current.
inline const ui::Color kPageDot = ui::Color::rgb(201, 201, 201);
inline const ui::Color kPageDotCurrent = ui::Color::rgb(153, 153, 153);
inline const ui::Color kFacePageDot = ui::Color::lightGrayColor();
inline const ui::Color kFacePageDotCurrent = ui::Color::grayColor();

// --- colours: quotes -----------------------------------------------------------------------------

// A rise: three reds, one for each place that shows it (the quote rows' figures, the round badge
// beside them, the item page's price).
inline const ui::Color kRiseRow = ui::Color::rgb(198, 25, 36);
inline const ui::Color kRiseBadge = ui::Color::rgb(197, 25, 36);
inline const ui::Color kRiseDetail = ui::Color::rgb(244, 0, 38);
// A fall: the figures of rows and the item page, and the badge.
inline const ui::Color kFall = ui::Color::rgb(19, 142, 74);
inline const ui::Color kFallBadge = ui::Color::rgb(23, 165, 84);
// No change: the figures stay black; the badge is grey.
inline const ui::Color kFlat = ui::Color::blackColor();
inline const ui::Color kFlatBadge = ui::Color::rgb(112, 111, 112);

// --- colours: text -------------------------------------------------------------------------------

// Text in black: names, prices, column titles, unread messages, the sheets' OK.
inline const ui::Color kText = ui::Color::blackColor();
// Text and marks on a colour: titles of red, gold and blue buttons, the side menu's header, HUDs.
inline const ui::Color kTextOnColour = ui::Color::whiteColor();
// The dark grey of row texts: menu entries, the profile's values, article titles, settings rows,
// a switch's name. The market's screens drifted one step lighter (the item page's figures and
// menu, the market picker's cancel).
inline const ui::Color kTextDark = ui::Color::rgb(51, 51, 51);
inline const ui::Color kTextDarkMarket = ui::Color::rgb(52, 52, 52);
// The labels before the account forms' fields.
inline const ui::Color kFieldLabel = ui::Color::rgb(80, 80, 80);
// The title of what a post quotes.
inline const ui::Color kQuotedTitle = ui::Color::rgb(102, 102, 102);
// A list's status overlay: its message and the line under it.
inline const ui::Color kStatusText = ui::Color::rgb(110, 104, 92);
inline const ui::Color kStatusDetailText = ui::Color::rgb(160, 154, 140);
// Secondary text (captions, dates, counts, codes, details): one role, whose grey drifted from
// screen to screen. Each keeps its own, named by its value:
// 120: the profile's captions, the market picker's figures, the list footer's text;
inline const ui::Color kSecondaryText120 = ui::Color::rgb(120, 120, 120);
// 130: the quote rows' codes, the item page's captions and date, the list header's text;
inline const ui::Color kSecondaryText130 = ui::Color::rgb(130, 130, 130);
// 136: the community's rows and the post page: dates, counts, menus;
inline const ui::Color kSecondaryText136 = ui::Color::rgb(136, 136, 136);
// 150: the article rows' dates, the settings' details;
inline const ui::Color kSecondaryText150 = ui::Color::rgb(150, 150, 150);
// the platform's own secondary grey: the sign-in screen's captions, the album grid's footer.
inline const ui::Color kSecondaryTextSystem = ui::Color::secondaryTextColor();
// A message once read: its name and texts.
inline const ui::Color kReadText = ui::Color::rgb(153, 153, 153);
// Tips and small captions in plain grey: a list's tip row, the chat panels' captions.
inline const ui::Color kTipText = ui::Color::grayColor();
// Placeholders of editors and of a user row's missing description; the feedback screen's hint is
// lighter.
inline const ui::Color kPlaceholder = ui::Color::lightGrayColor();
inline const ui::Color kPlaceholderFeedback = ui::Color::rgb(170, 170, 170);
// A button that cannot act now (the item page's watch button, the face keyboard's empty send).
inline const ui::Color kDisabledText = ui::Color::lightGrayColor();
// The titles of the chat panels' buttons (hold to talk, send, the send key pressed).
inline const ui::Color kPanelButtonText = ui::Color::darkGrayColor();
// The light HUD's text, and its spinner and mark.
inline const ui::Color kHUDLightText = ui::Color::lightGrayColor();
inline const ui::Color kHUDLightMark = ui::Color::grayColor();

// --- colours of pictures drawn in code -----------------------------------------------------------

// The list's status picture: a stamp's perforated paper and the hills on it (its ground is kPage,
// its sun kGold).
inline const QColor kStampPaper = QColor(229, 222, 206);
inline const QColor kStampHills = QColor(196, 182, 150);
// The arrow in the list header's ring; the ring's track and the segment that turns while it loads.
inline const QColor kPullArrow = QColor(150, 150, 150);
inline const QColor kRingTrack = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);
inline const QColor kRingSegment = QColor(Qt::white);
// The back-to-top button: its disc and arrow.
inline const QColor kBackTopDisc = QColor(0, 0, 0, 150);
inline const QColor kBackTopArrow = QColor(Qt::white);
// The band under a video's duration on an album tile, from clear to dark.
inline const QColor kVideoBandClear = QColor(0, 0, 0, 0);
inline const QColor kVideoBand = QColor(0, 0, 0, int(0.8 * 255));

// --- colours of the gallery screens that `./dev shot` pictures (app/program) ---------------------

// A showcase's captions; the sample item card's code and price (its name is kText).
inline const ui::Color kGalleryCaption = ui::Color::darkGrayColor();
inline const ui::Color kGalleryCardCode = ui::Color::grayColor();
inline const ui::Color kGalleryCardPrice = ui::Color::darkGrayColor();

// --- text styles ---------------------------------------------------------------------------------

// Bars, HUDs and tabs.
inline const ui::Font kBarTitleFont = ui::Font::systemFont(20);
inline const ui::Font kHUDFont = ui::Font::boldSystemFont(16);
inline const ui::Font kTabFont = ui::Font::systemFont(15);

// Buttons.
// Small buttons: the framed bar button, a sheet bar's cancel and OK, the profile's password button,
// a user row's follow button.
inline const ui::Font kSmallButtonFont = ui::Font::systemFont(13);
// Buttons on rows and panels: the profile's follow button, the item page's watch and menu buttons,
// the settings' rate button.
inline const ui::Font kButtonFont = ui::Font::systemFont(14);
// The smallest titles: a quote row's market badge, the follow-all button.
inline const ui::Font kBadgeFont = ui::Font::systemFont(10);
// The sign above a quote's round badge (rise, fall, no change).
inline const ui::Font kBadgeSignFont = ui::Font::systemFont(14);
// The account forms' main buttons; the register screen's send-code; the side menu's check-in; the
// profile's sign-out.
inline const ui::Font kFormButtonFont = ui::Font::boldSystemFont(17);
inline const ui::Font kSendCodeFont = ui::Font::boldSystemFont(15);
inline const ui::Font kCheckInFont = ui::Font::boldSystemFont(13);
inline const ui::Font kSignOutFont = ui::Font::boldSystemFont(16);
// The chat panels' buttons: hold to talk, the face keyboard's send.
inline const ui::Font kPanelButtonFont = ui::Font::systemFont(15);

// Headlines.
// A user's name over the profile and the side menu.
inline const ui::Font kUserNameFont = ui::Font::boldSystemFont(17);
// The profile's counts (posts, followers, ...).
inline const ui::Font kCountFont = ui::Font::boldSystemFont(16);
// The item page's price.
inline const ui::Font kPriceFont = ui::Font::boldSystemFont(32);

// Rows.
// A row's title or the value beside it: a user's name, an exchange, a settings row.
inline const ui::Font kRowTitleFont = ui::Font::systemFont(15);
// The text of a plain row: help rows, tips, the profile's captions and values, article titles,
// authors' names; what a text is measured in when no font is given.
inline const ui::Font kRowTextFont = ui::Font::systemFont(14);
// A row's secondary line: an article's category and date, a row's menu, the item page's captions,
// the profile's count captions, the QQ caption, a video's duration on an album tile, the chat panels'
// captions.
inline const ui::Font kRowDetailFont = ui::Font::systemFont(12);
// Time stamps and small figures: dates and counts of posts, codes and volumes of items, a user's
// figures and description, a switch's name.
inline const ui::Font kRowMetaFont = ui::Font::systemFont(11);
// Captions: the sign-in screen's, the side menu's points and grade, the profile's points, the
// articles' banner title, the settings' section labels.
inline const ui::Font kCaptionFont = ui::Font::systemFont(13);
// The chevron at a row's end: the profile's, and the settings' (drifted larger).
inline const ui::Font kChevronFontProfile = ui::Font::systemFont(18);
inline const ui::Font kChevronFontSettings = ui::Font::systemFont(20);
// The side menu's entries.
inline const ui::Font kMenuEntryFont = ui::Font::systemFont(16);

// Posts, comments and messages.
// A post's, comment's or message's text; the title of what a post quotes.
inline const ui::Font kPostTextFont = ui::Font::systemFont(13);
// An author's name on a post or message row, and on the post page; smaller on a comment's row.
inline const ui::Font kAuthorFont = ui::Font::systemFont(14);
inline const ui::Font kCommentAuthorFont = ui::Font::systemFont(13);
// Rich text and the message text view, until their owner sets a font.
inline const ui::Font kRichTextFont = ui::Font::systemFont(16);
// The composers' editors.
inline const ui::Font kEditorFont = ui::Font::systemFont(15);
// A face on the chat's face panel: the platform's colour emoji font by its name, which the toolkit
// draws in colour.
inline const ui::Font kEmojiKeyFont = ui::Font::named(QStringLiteral("AppleColorEmoji"), 29);

// Quotes.
// An item's name on a quote row.
inline const ui::Font kQuoteNameFont = ui::Font::systemFont(13);
// A quote's figures: the rows' price and change, the item page's changes.
inline const ui::Font kFigureFont = ui::Font::systemFont(16);
// The item page's price table, before a figure too wide shrinks.
inline const ui::Font kTableFigureFont = ui::Font::systemFont(13);
// The market board's column titles.
inline const ui::Font kColumnTitleFont = ui::Font::systemFont(16);

// Forms and editors.
// The account forms' and the feedback screen's fields and their labels.
inline const ui::Font kFieldFont = ui::Font::systemFont(15);
// A tag's title as chips measure it and as the tag input takes it; as chips draw it, in the tag
// editor and (smaller) in a list of tags.
inline const ui::Font kTagFieldFont = ui::Font::systemFont(14);
inline const ui::Font kTagFont = ui::Font::named(QStringLiteral("Helvetica-Light"), 14);
inline const ui::Font kTagSmallFont = ui::Font::named(QStringLiteral("Helvetica-Light"), 12);

// Lists.
// The status overlay's message and the line under it; the header's and footer's notes.
inline const ui::Font kStatusFont = ui::Font::systemFont(16);
inline const ui::Font kStatusDetailFont = ui::Font::systemFont(13);
inline const ui::Font kListNoteFont = ui::Font::systemFont(13);
// The album grid's footer (its counts).
inline const ui::Font kGridFooterFont = ui::Font::systemFont(15);

// --- images --------------------------------------------------------------------------------------

// The avatar shown until a user's picture has come, and for a user without one.
inline const QString kDefaultAvatarImage = QStringLiteral("Image_defaultPerson");

// --- sizes ---------------------------------------------------------------------------------------

// The width of a hairline: separators and the borders of boxes and buttons.
constexpr double kHairline = 0.5;
// The height of a plain row of a list, a menu or a form.
constexpr double kRowHeight = 44;
// The side of an author's avatar at the left of a community row.
constexpr double kAvatarSide = 36;

}  // namespace Style
