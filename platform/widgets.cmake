# The component stand-ins: gauge, blinking label, shaped button, captioned
# edit box, caption, frame, with the colours and fonts they are drawn in.
set(_widgets_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kilovue_platform PRIVATE
    ${_widgets_dir}/colors.cpp ${_widgets_dir}/colors.h
    ${_widgets_dir}/fonts.cpp ${_widgets_dir}/fonts.h
    ${_widgets_dir}/gauge.cpp ${_widgets_dir}/gauge.h
    ${_widgets_dir}/clignote_label.cpp ${_widgets_dir}/clignote_label.h
    ${_widgets_dir}/iaever_button.cpp ${_widgets_dir}/iaever_button.h
    ${_widgets_dir}/iaever_hover.cpp ${_widgets_dir}/iaever_hover.h
    ${_widgets_dir}/iaever_shapes.cpp ${_widgets_dir}/iaever_shapes.h
    ${_widgets_dir}/pro_border.cpp ${_widgets_dir}/pro_border.h
    ${_widgets_dir}/pro_label.cpp ${_widgets_dir}/pro_label.h
    ${_widgets_dir}/pro_label_edit.cpp ${_widgets_dir}/pro_label_edit.h)
