<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="str_login_error">
        <source>We could not sign you in. Please check your e-mail and password.</source>
        <translation>We could not sign you in. Please check your e-mail and password.</translation>
    </message>
    <message id="str_email_not_found">
        <source>There is no account with this e-mail address.</source>
        <translation>There is no account with this e-mail address.</translation>
    </message>
    <message id="str_invalid_password">
        <source>The password is not correct.</source>
        <translation>The password is not correct.</translation>
    </message>
    <message id="str_confirm_email_link">
        <source>Please confirm your account with the link we sent to your e-mail.</source>
        <translation>Please confirm your account with the link we sent to your e-mail.</translation>
    </message>
    <message id="str_email_already_exists">
        <source>An account with this e-mail address already exists.</source>
        <translation>An account with this e-mail address already exists.</translation>
    </message>
    <message id="str_category_invalid">
        <source>This category is no longer available.</source>
        <translation>This category is no longer available.</translation>
    </message>
    <message id="str_write_your_username">
        <source>Please type your Orvane e-mail</source>
        <translation>Please type your Orvane e-mail</translation>
    </message>
    <message id="str_error_password_length">
        <source>The password must be 5 to 50 characters long</source>
        <translation>The password must be 5 to 50 characters long</translation>
    </message>
    <message id="str_open_failed">
        <source>Nothing on this computer could open this link.</source>
        <translation>Nothing on this computer could open this link.</translation>
    </message>
    <message id="str_new_password_saved">
        <source>Done! Your new password is saved. Sign in with it.</source>
        <translation>Done! Your new password is saved. Sign in with it.</translation>
    </message>
    <message id="str_reset_success_message">
        <source>Done! Please check your e-mail for the next step.</source>
        <translation>Done! Please check your e-mail for the next step.</translation>
    </message>
    <message id="str_rating_applied_message">
        <source>Thank you! Your rating has been saved.</source>
        <translation>Thank you! Your rating has been saved.</translation>
    </message>
    <message id="str_rating_hate">
        <source>Hated it</source>
        <translation>Hated it</translation>
    </message>
    <message id="str_rating_disliked">
        <source>Disliked it</source>
        <translation>Disliked it</translation>
    </message>
    <message id="str_rating_its_okay">
        <source>It's okay</source>
        <translation>It's okay</translation>
    </message>
    <message id="str_rating_liked_it">
        <source>Liked it</source>
        <translation>Liked it</translation>
    </message>
    <message id="str_rating_loved_it">
        <source>Loved it</source>
        <translation>Loved it</translation>
    </message>
    <message id="str_error_title">
        <source>Something went wrong</source>
        <translation>Something went wrong</translation>
    </message>
    <message id="str_error_message">
        <source>We could not reach Orvane. Please check your connection and try again.</source>
        <translation>We could not reach Orvane. Please check your connection and try again.</translation>
    </message>
    <message id="str_retry">
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="str_tab_benefits">
        <source>Benefits</source>
        <translation>Benefits</translation>
    </message>
    <message id="str_tab_search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="str_tab_id_card">
        <source>ID card</source>
        <translation>ID card</translation>
    </message>
    <message id="str_tab_settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="str_landing_title">
        <source>Welcome to Orvane</source>
        <translation>Welcome to Orvane</translation>
    </message>
    <message id="str_landing_subtitle">
        <source>Discounts and offers for everyone at Orvane</source>
        <translation>Discounts and offers for everyone at Orvane</translation>
    </message>
    <message id="str_login_as_employee">
        <source>I am an employee</source>
        <translation>I am an employee</translation>
    </message>
    <message id="str_login_as_visitor">
        <source>I am a visitor</source>
        <translation>I am a visitor</translation>
    </message>
    <message id="str_login_title">
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message id="str_email_placeholder">
        <source>Company e-mail</source>
        <translation>Company e-mail</translation>
    </message>
    <message id="str_password_placeholder">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="str_confirm_password_placeholder">
        <source>Repeat password</source>
        <translation>Repeat password</translation>
    </message>
    <message id="str_login_button">
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message id="str_forgot_password">
        <source>Forgot your password?</source>
        <translation>Forgot your password?</translation>
    </message>
    <message id="str_create_account">
        <source>Create an account</source>
        <translation>Create an account</translation>
    </message>
    <message id="str_register_title">
        <source>Create your account</source>
        <translation>Create your account</translation>
    </message>
    <message id="str_register_button">
        <source>Create account</source>
        <translation>Create account</translation>
    </message>
    <message id="str_privacy_notice">
        <source>Privacy notice</source>
        <translation>Privacy notice</translation>
    </message>
    <message id="str_reset_title">
        <source>Reset your password</source>
        <translation>Reset your password</translation>
    </message>
    <message id="str_reset_subtitle">
        <source>We will send you a link to set a new password.</source>
        <translation>We will send you a link to set a new password.</translation>
    </message>
    <message id="str_reset_button">
        <source>Send link</source>
        <translation>Send link</translation>
    </message>
    <message id="str_new_password_title">
        <source>Choose a new password</source>
        <translation>Choose a new password</translation>
    </message>
    <message id="str_submit_button">
        <source>Save password</source>
        <translation>Save password</translation>
    </message>
    <message id="str_scanner_title">
        <source>Scan your visitor code</source>
        <translation>Scan your visitor code</translation>
    </message>
    <message id="str_search_placeholder">
        <source>Search benefits</source>
        <translation>Search benefits</translation>
    </message>
    <message id="str_search_title">
        <source>Search Benefits</source>
        <translation>Search Benefits</translation>
    </message>
    <message id="str_search_field">
        <source>Search benefits by keyword</source>
        <translation>Search benefits by keyword</translation>
    </message>
    <message id="str_search_results">
        <source>Search results</source>
        <translation>Search results</translation>
    </message>
    <message id="str_search_no_result">
        <source>No benefits found</source>
        <translation>No benefits found</translation>
    </message>
    <message id="str_search_no_result_hint">
        <source>Try another word, or check the spelling.</source>
        <translation>Try another word, or check the spelling.</translation>
    </message>
    <message id="str_back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="str_reset_link_incomplete">
        <source>This reset link is incomplete. Please open the link from your e-mail again.</source>
        <translation>This reset link is incomplete. Please open the link from your e-mail again.</translation>
    </message>
    <message id="str_error_retry">
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="str_kit_loading">
        <source>Loading</source>
        <translation>Loading</translation>
    </message>
    <message id="str_kit_rating_value">
        <source>%1 of %2 stars</source>
        <translation>%1 of %2 stars</translation>
    </message>
    <message id="str_menu">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="str_menu_suggest_benefit">
        <source>Suggest a benefit</source>
        <translation>Suggest a benefit</translation>
    </message>
    <message id="str_menu_about">
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="str_menu_contact_us">
        <source>Contact us</source>
        <translation>Contact us</translation>
    </message>
    <message id="str_app_name">
        <source>Orvane Quil</source>
        <translation>Orvane Quil</translation>
    </message>
    <message id="str_about_message">
        <source>Version: %1
Server: %2</source>
        <translation>Version: %1
Server: %2</translation>
    </message>
    <message id="str_about_ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="str_contact_us_title">
        <source>Contact Us</source>
        <translation>Contact Us</translation>
    </message>
    <message id="str_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="str_done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="str_viewer_progress">
        <source>Download progress</source>
        <translation>Download progress</translation>
    </message>
    <message id="str_viewer_pages">
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message id="str_document_failed">
        <source>This document could not be opened.</source>
        <translation>This document could not be opened.</translation>
    </message>
    <message id="str_floating_button">
        <source>Floating</source>
        <translation>Floating</translation>
    </message>
    <message id="str_kit_location_title">
        <source>Allow “%1” to use your location while you are using the app?</source>
        <translation>Allow “%1” to use your location while you are using the app?</translation>
    </message>
    <message id="str_kit_location_message">
        <source>Benefits are listed nearest first.</source>
        <translation>Benefits are listed nearest first.</translation>
    </message>
    <message id="str_kit_location_allow">
        <source>Allow While Using App</source>
        <translation>Allow While Using App</translation>
    </message>
    <message id="str_kit_location_deny">
        <source>Don’t Allow</source>
        <translation>Don’t Allow</translation>
    </message>
    <message id="str_error_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="str_error_message_refused">
        <source>The service could not complete this request. You can try again or go back.</source>
        <translation>The service could not complete this request. You can try again or go back.</translation>
    </message>
    <message id="str_scanner_no_camera">
        <source>No camera found</source>
        <translation>No camera found</translation>
    </message>
    <message id="str_scanner_code_refused">
        <source>Code not accepted — try another</source>
        <translation>Code not accepted — try another</translation>
    </message>
    <message id="str_scanner_scanning">
        <source>Point the camera at your visitor code</source>
        <translation>Point the camera at your visitor code</translation>
    </message>
    <message id="str_scanner_checking">
        <source>Checking the code</source>
        <translation>Checking the code</translation>
    </message>
    <message id="str_scanner_unsupported_title">
        <source>Scanning not supported</source>
        <translation>Scanning not supported</translation>
    </message>
    <message id="str_scanner_unsupported_message">
        <source>Your device does not support scanning a code from an item. Please use a device with a camera.</source>
        <translation>Your device does not support scanning a code from an item. Please use a device with a camera.</translation>
    </message>
    <message id="str_ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="str_session_expired">
        <source>Opps, something went wrong, please login again</source>
        <translation>Opps, something went wrong, please login again</translation>
    </message>
    <message id="str_clear_text">
        <source>Clear text</source>
        <translation>Clear text</translation>
    </message>
    <message id="str_show_password">
        <source>Show password</source>
        <translation>Show password</translation>
    </message>
    <message id="str_categories_title">
        <source>Your benefits</source>
        <translation>Your benefits</translation>
    </message>
    <message id="str_categories_subtitle">
        <source>Discounts and offers from our partners, sorted by category.</source>
        <translation>Discounts and offers from our partners, sorted by category.</translation>
    </message>
    <message id="str_all_offers">
        <source>All offers</source>
        <translation>All offers</translation>
    </message>
    <message id="str_categories_loading">
        <source>Loading categories</source>
        <translation>Loading categories</translation>
    </message>
    <message id="str_categories_grid">
        <source>Categories</source>
        <translation>Categories</translation>
    </message>
    <message id="str_category_benefits_count" numerus="yes">
        <source>%n benefits</source>
        <translation>
            <numerusform>%n benefit</numerusform>
            <numerusform>%n benefits</numerusform>
        </translation>
    </message>
    <message id="str_benefits_list">
        <source>Benefits</source>
        <translation>Benefits</translation>
    </message>
    <message id="str_details_picture">
        <source>Picture of the benefit</source>
        <translation>Picture of the benefit</translation>
    </message>
    <message id="str_details_read_more">
        <source>Read more</source>
        <translation>Read more</translation>
    </message>
    <message id="str_details_rate">
        <source>Rate this benefit</source>
        <translation>Rate this benefit</translation>
    </message>
    <message id="str_details_please_tap">
        <source>Tap below to give this benefit your stars.</source>
        <translation>Tap below to give this benefit your stars.</translation>
    </message>
    <message id="str_details_distance">
        <source>~ %1 km</source>
        <translation>~ %1 km</translation>
    </message>
    <message id="str_details_call">
        <source>Call %1</source>
        <translation>Call %1</translation>
    </message>
    <message id="str_details_write">
        <source>Write to %1</source>
        <translation>Write to %1</translation>
    </message>
    <message id="str_details_open_website">
        <source>Open %1</source>
        <translation>Open %1</translation>
    </message>
    <message id="str_details_directions">
        <source>Directions to %1</source>
        <translation>Directions to %1</translation>
    </message>
    <message id="str_details_choose_option">
        <source>Choose an option</source>
        <translation>Choose an option</translation>
    </message>
    <message id="str_details_google_maps">
        <source>Google maps</source>
        <translation>Google maps</translation>
    </message>
    <message id="str_details_maps">
        <source>Maps</source>
        <translation>Maps</translation>
    </message>
    <message id="str_details_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="str_details_nothing_to_show">
        <source>Nothing to show</source>
        <translation>Nothing to show</translation>
    </message>
    <message id="str_rate_stars">
        <source>Rating</source>
        <translation>Rating</translation>
    </message>
    <message id="str_rate_title">
        <source>How was this benefit?</source>
        <translation>How was this benefit?</translation>
    </message>
    <message id="str_rate_info_initial">
        <source>Touch the stars to rate</source>
        <translation>Touch the stars to rate</translation>
    </message>
    <message id="str_rate_submit">
        <source>Submit</source>
        <translation>Submit</translation>
    </message>
    <message id="str_launch_keystore_not_answering">
        <source>The desktop's key store is not answering. Waiting for it a little longer…</source>
        <translation>The desktop's key store is not answering. Waiting for it a little longer…</translation>
    </message>
    <message id="str_contact_hint">
        <source>e.g. I would like to have a benefit for restaurant Victoria, because I really love the food there and it is near the office.</source>
        <translation>e.g. I would like to have a benefit for restaurant Victoria, because I really love the food there and it is near the office.</translation>
    </message>
    <message id="str_contact_subtitle">
        <source>What would you like to
 share with us?</source>
        <translation>What would you like to
 share with us?</translation>
    </message>
    <message id="str_suggest_title">
        <source>Suggest a Benefit</source>
        <translation>Suggest a Benefit</translation>
    </message>
    <message id="str_suggest_subtitle">
        <source>Which benefit would you like
 us to offer?</source>
        <translation>Which benefit would you like
 us to offer?</translation>
    </message>
    <message id="str_contact_message">
        <source>Your message</source>
        <translation>Your message</translation>
    </message>
    <message id="str_contact_send">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="str_contact_sending">
        <source>Sending</source>
        <translation>Sending</translation>
    </message>
    <message id="str_contact_remaining" numerus="yes">
        <source>%n characters remaining</source>
        <translation>
            <numerusform>%n character remaining</numerusform>
            <numerusform>%n characters remaining</numerusform>
        </translation>
    </message>
    <message id="str_contact_success">
        <source>Your feedback has been submitted successfully.</source>
        <translation>Your feedback has been submitted successfully.</translation>
    </message>
    <message id="str_suggest_success">
        <source>Your suggestion has been submitted successfully.</source>
        <translation>Your suggestion has been submitted successfully.</translation>
    </message>
    <message id="str_settings_title">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="str_settings_notifications">
        <source>Push notifications</source>
        <translation>Push notifications</translation>
    </message>
    <message id="str_settings_dark_mode">
        <source>Dark mode</source>
        <translation>Dark mode</translation>
    </message>
    <message id="str_settings_logout">
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message id="str_logout_message">
        <source>Are you sure you want to logout</source>
        <translation>Are you sure you want to logout</translation>
    </message>
    <message id="str_logout_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="str_notification_open">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="str_idcard_employee">
        <source>ORVANE EMPLOYEE</source>
        <translation>ORVANE EMPLOYEE</translation>
    </message>
    <message id="str_idcard_visitor">
        <source>ORVANE VISITOR</source>
        <translation>ORVANE VISITOR</translation>
    </message>
    <message id="str_idcard_date">
        <source>Date: %1</source>
        <translation>Date: %1</translation>
    </message>
    <message id="str_idcard_photo">
        <source>ID photo, choose a new photo</source>
        <translation>ID photo, choose a new photo</translation>
    </message>
    <message id="str_idcard_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="str_idcard_take_photo">
        <source>Take Photo</source>
        <translation>Take Photo</translation>
    </message>
    <message id="str_idcard_photo_library">
        <source>Photo Library</source>
        <translation>Photo Library</translation>
    </message>
    <message id="str_idcard_remove_photo">
        <source>Remove Photo</source>
        <translation>Remove Photo</translation>
    </message>
    <message id="str_idcard_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="str_idcard_library_title">
        <source>Choose a photo</source>
        <translation>Choose a photo</translation>
    </message>
    <message id="str_idcard_picture_filter">
        <source>Pictures (%1)</source>
        <translation>Pictures (%1)</translation>
    </message>
    <message id="str_camera_preview">
        <source>Camera picture</source>
        <translation>Camera picture</translation>
    </message>
    <message id="str_camera_shutter">
        <source>Take picture</source>
        <translation>Take picture</translation>
    </message>
    <message id="str_crop_title">
        <source>Move and scale</source>
        <translation>Move and scale</translation>
    </message>
    <message id="str_crop_area">
        <source>Photo crop area</source>
        <translation>Photo crop area</translation>
    </message>
    <message id="str_crop_area_help">
        <source>Drag or use the arrow keys to move, the plus and minus keys to zoom</source>
        <translation>Drag or use the arrow keys to move, the plus and minus keys to zoom</translation>
    </message>
    <message id="str_crop_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="str_crop_choose">
        <source>Choose</source>
        <translation>Choose</translation>
    </message>
    <message id="str_search_searching">
        <source>Searching</source>
        <translation>Searching</translation>
    </message>
    <message id="str_contact_us_hint">
        <source>e.g. I have a question about my membership card, and I would like someone from the programme to get in touch with me.</source>
        <translation>e.g. I have a question about my membership card, and I would like someone from the programme to get in touch with me.</translation>
    </message>
    <message id="str_contact_discard_title">
        <source>Discard your message?</source>
        <translation>Discard your message?</translation>
    </message>
    <message id="str_contact_discard_message">
        <source>What you have written will be lost.</source>
        <translation>What you have written will be lost.</translation>
    </message>
    <message id="str_contact_keep_writing">
        <source>Keep writing</source>
        <translation>Keep writing</translation>
    </message>
    <message id="str_contact_discard">
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message id="str_kit_rating_none">
        <source>not rated yet</source>
        <translation>not rated yet</translation>
    </message>
    <message id="str_kit_document_page">
        <source>Page %1 of %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message id="str_details_no_phone">
        <source>This benefit has no phone number.</source>
        <translation>This benefit has no phone number.</translation>
    </message>
    <message id="str_details_cannot_call">
        <source>%1 is not a number that can be called.</source>
        <translation>%1 is not a number that can be called.</translation>
    </message>
    <message id="str_details_no_email">
        <source>This benefit has no e-mail address.</source>
        <translation>This benefit has no e-mail address.</translation>
    </message>
    <message id="str_details_cannot_mail">
        <source>%1 is not an e-mail address that can be written to.</source>
        <translation>%1 is not an e-mail address that can be written to.</translation>
    </message>
    <message id="str_details_cannot_open_website">
        <source>This web address cannot be opened.</source>
        <translation>This web address cannot be opened.</translation>
    </message>
    <message id="str_details_no_map_position">
        <source>This address has no place on the map.</source>
        <translation>This address has no place on the map.</translation>
    </message>
    <message id="str_details_page">
        <source>Benefit details</source>
        <translation>Benefit details</translation>
    </message>
    <message id="str_details_expired">
        <source>Expired</source>
        <translation>Expired</translation>
    </message>
    <message id="str_details_expires_on_date">
        <source>expires on: %1</source>
        <translation>expires on: %1</translation>
    </message>
    <message id="str_details_discount">
        <source>Discount: %1</source>
        <translation>Discount: %1</translation>
    </message>
    <message id="str_benefits_loading">
        <source>Loading benefits</source>
        <translation>Loading benefits</translation>
    </message>
    <message id="str_scanner_type_code_no_camera">
        <source>No camera found. Type your visitor code below.</source>
        <translation>No camera found. Type your visitor code below.</translation>
    </message>
    <message id="str_scanner_type_code_unsupported">
        <source>This camera cannot read codes. Type your visitor code below.</source>
        <translation>This camera cannot read codes. Type your visitor code below.</translation>
    </message>
    <message id="str_scanner_code_field">
        <source>Visitor code</source>
        <translation>Visitor code</translation>
    </message>
    <message id="str_scanner_code_button">
        <source>Sign in with code</source>
        <translation>Sign in with code</translation>
    </message>
    <message id="str_idcard_no_camera">
        <source>No camera found</source>
        <translation>No camera found</translation>
    </message>
    <message id="str_details_description_hint">
        <source>Press Enter to show all of it or less.</source>
        <translation>Press Enter to show all of it or less.</translation>
    </message>
    <message id="str_details_distance_spoken">
        <source>About %1 km away</source>
        <translation>About %1 km away</translation>
    </message>
    <message id="str_kit_list_position">
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message id="str_kit_grid_position">
        <source>%1 of %2, row %3, column %4</source>
        <translation>%1 of %2, row %3, column %4</translation>
    </message>
    <message id="str_distances_from">
        <source>Distances from %1</source>
        <translation>Distances from %1</translation>
    </message>
    <message id="str_distances_choose_place">
        <source>No position: choose a place to measure distances from in Settings.</source>
        <translation>No position: choose a place to measure distances from in Settings.</translation>
    </message>
    <message id="str_details_measure_from_here">
        <source>Measure distances from here</source>
        <translation>Measure distances from here</translation>
    </message>
    <message id="str_details_measuring_from">
        <source>Distances are now measured from %1.</source>
        <translation>Distances are now measured from %1.</translation>
    </message>
    <message id="str_settings_distances_from">
        <source>Measure distances from</source>
        <translation>Measure distances from</translation>
    </message>
    <message id="str_settings_my_position">
        <source>My position</source>
        <translation>My position</translation>
    </message>
    <message id="str_configuration_notice">
        <source>A configuration file could not be used and was left out:</source>
        <translation>A configuration file could not be used and was left out:</translation>
    </message>
    <message id="str_saved_remove">
        <source>Remove from saved</source>
        <translation>Remove from saved</translation>
    </message>
    <message id="str_saved_add">
        <source>Save benefit</source>
        <translation>Save benefit</translation>
    </message>
    <message id="str_saved_done">
        <source>Saved. Find it under Saved in Benefits.</source>
        <translation>Saved. Find it under Saved in Benefits.</translation>
    </message>
    <message id="str_saved_removed">
        <source>Removed from saved</source>
        <translation>Removed from saved</translation>
    </message>
    <message id="str_saved_title">
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message id="str_saved_button">
        <source>Saved benefits</source>
        <translation>Saved benefits</translation>
    </message>
    <message id="str_saved_empty">
        <source>No saved benefits yet. Open a benefit and press the bookmark at the top to keep it here, also for when you are offline.</source>
        <translation>No saved benefits yet. Open a benefit and press the bookmark at the top to keep it here, also for when you are offline.</translation>
    </message>
    <message id="str_settings_remove_data">
        <source>Remove account data</source>
        <translation>Remove account data</translation>
    </message>
    <message id="str_settings_remove_data_hint">
        <source>Deletes the ID photo, ratings, saved benefits and offline catalogue kept on this device, and logs out.</source>
        <translation>Deletes the ID photo, ratings, saved benefits and offline catalogue kept on this device, and logs out.</translation>
    </message>
    <message id="str_remove_data_title">
        <source>Remove account data?</source>
        <translation>Remove account data?</translation>
    </message>
    <message id="str_remove_data_message">
        <source>The ID photo, your ratings, the saved benefits and the offline catalogue of this account are deleted from this device, and you are logged out. Nothing is deleted from your account itself.</source>
        <translation>The ID photo, your ratings, the saved benefits and the offline catalogue of this account are deleted from this device, and you are logged out. Nothing is deleted from your account itself.</translation>
    </message>
    <message id="str_remove_data_confirm">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="str_offline_as_of">
        <source>Offline — as of %1</source>
        <translation>Offline — as of %1</translation>
    </message>
    <message id="str_search_offline_results">
        <source>Offline results</source>
        <translation>Offline results</translation>
    </message>
    <message id="str_offline_needs_network">
        <source>You are offline, and this needs a connection. What you entered is kept: try again once you are back online.</source>
        <translation>You are offline, and this needs a connection. What you entered is kept: try again once you are back online.</translation>
    </message>
    <message id="str_settings_language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="str_language_system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="str_language_english">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="str_language_slovenian">
        <source>Slovenščina</source>
        <translation>Slovenščina</translation>
    </message>
    <message id="str_login_signing_in">
        <source>Signing in</source>
        <translation>Signing in</translation>
    </message>
    <message id="str_register_creating">
        <source>Creating the account</source>
        <translation>Creating the account</translation>
    </message>
    <message id="str_login_error_unknown">
        <source>Something went wrong. Check your credentials</source>
        <translation>Something went wrong. Check your credentials</translation>
    </message>
    <message id="str_passwords_mismatch">
        <source>Passwords do not match</source>
        <translation>Passwords do not match</translation>
    </message>
</context>
</TS>
