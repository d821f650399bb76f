# The featured articles and the exchanges' announcements: the drawer screens with a tab per sort, the
# lists of one sort with their banner, the rows, the pages and their sharing.
add_library(vt_content STATIC
  ${PROJECT_SOURCE_DIR}/community/AnnounceDetailViewController.cpp
  ${PROJECT_SOURCE_DIR}/community/AnnounceListVC.cpp
  ${PROJECT_SOURCE_DIR}/community/AnnouncementViewController.cpp
  ${PROJECT_SOURCE_DIR}/community/AnounceCellTableViewCell.cpp
  ${PROJECT_SOURCE_DIR}/community/ContentAreaViewController.cpp
  ${PROJECT_SOURCE_DIR}/community/ContentCell.cpp
  ${PROJECT_SOURCE_DIR}/community/ContentPageViewController.cpp
  ${PROJECT_SOURCE_DIR}/community/ContentShare.cpp
  ${PROJECT_SOURCE_DIR}/community/FeaturedTopicViewController.cpp
  ${PROJECT_SOURCE_DIR}/community/NewsListCell.cpp
  ${PROJECT_SOURCE_DIR}/community/NewsListTVC.cpp
  ${PROJECT_SOURCE_DIR}/community/TopicDetailViewController.cpp)
target_include_directories(vt_content PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vt_content PUBLIC vt_list vt_frame vt_views vt_core vt_kits vt_ui)
