<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI" sourcelanguage="en">
<context>
    <name></name>
    <message id="str_login_error">
        <source>We could not sign you in. Please check your e-mail and password.</source>
        <translation>Prijava ni uspela. Preverite e-poštni naslov in geslo.</translation>
    </message>
    <message id="str_email_not_found">
        <source>There is no account with this e-mail address.</source>
        <translation>Računa s tem e-poštnim naslovom ni.</translation>
    </message>
    <message id="str_invalid_password">
        <source>The password is not correct.</source>
        <translation>Geslo ni pravilno.</translation>
    </message>
    <message id="str_confirm_email_link">
        <source>Please confirm your account with the link we sent to your e-mail.</source>
        <translation>Potrdite svoj račun s povezavo, ki smo vam jo poslali po e-pošti.</translation>
    </message>
    <message id="str_email_already_exists">
        <source>An account with this e-mail address already exists.</source>
        <translation>Račun s tem e-poštnim naslovom že obstaja.</translation>
    </message>
    <message id="str_category_invalid">
        <source>This category is no longer available.</source>
        <translation>Ta kategorija ni več na voljo.</translation>
    </message>
    <message id="str_write_your_username">
        <source>Please type your Orvane e-mail</source>
        <translation>Vnesite svoj e-poštni naslov Orvane</translation>
    </message>
    <message id="str_error_password_length">
        <source>The password must be 5 to 50 characters long</source>
        <translation>Geslo mora imeti od 5 do 50 znakov</translation>
    </message>
    <message id="str_open_failed">
        <source>Nothing on this computer could open this link.</source>
        <translation>V tem računalniku ni programa, ki bi odprl to povezavo.</translation>
    </message>
    <message id="str_new_password_saved">
        <source>Done! Your new password is saved. Sign in with it.</source>
        <translation>Končano! Novo geslo je shranjeno. Prijavite se z njim.</translation>
    </message>
    <message id="str_reset_success_message">
        <source>Done! Please check your e-mail for the next step.</source>
        <translation>Končano! Za naslednji korak preverite e-pošto.</translation>
    </message>
    <message id="str_rating_applied_message">
        <source>Thank you! Your rating has been saved.</source>
        <translation>Hvala! Vaša ocena je shranjena.</translation>
    </message>
    <message id="str_rating_hate">
        <source>Hated it</source>
        <translation>Sploh mi ni bilo všeč</translation>
    </message>
    <message id="str_rating_disliked">
        <source>Disliked it</source>
        <translation>Ni mi bilo všeč</translation>
    </message>
    <message id="str_rating_its_okay">
        <source>It's okay</source>
        <translation>V redu je</translation>
    </message>
    <message id="str_rating_liked_it">
        <source>Liked it</source>
        <translation>Bilo mi je všeč</translation>
    </message>
    <message id="str_rating_loved_it">
        <source>Loved it</source>
        <translation>Zelo mi je bilo všeč</translation>
    </message>
    <message id="str_error_title">
        <source>Something went wrong</source>
        <translation>Prišlo je do napake</translation>
    </message>
    <message id="str_error_message">
        <source>We could not reach Orvane. Please check your connection and try again.</source>
        <translation>Z Orvane se ne moremo povezati. Preverite povezavo in poskusite znova.</translation>
    </message>
    <message id="str_retry">
        <source>Try again</source>
        <translation>Poskusi znova</translation>
    </message>
    <message id="str_tab_benefits">
        <source>Benefits</source>
        <translation>Ugodnosti</translation>
    </message>
    <message id="str_tab_search">
        <source>Search</source>
        <translation>Iskanje</translation>
    </message>
    <message id="str_tab_id_card">
        <source>ID card</source>
        <translation>Izkaznica</translation>
    </message>
    <message id="str_tab_settings">
        <source>Settings</source>
        <translation>Nastavitve</translation>
    </message>
    <message id="str_landing_title">
        <source>Welcome to Orvane</source>
        <translation>Dobrodošli v Orvane</translation>
    </message>
    <message id="str_landing_subtitle">
        <source>Discounts and offers for everyone at Orvane</source>
        <translation>Popusti in ponudbe za vse v podjetju Orvane</translation>
    </message>
    <message id="str_login_as_employee">
        <source>I am an employee</source>
        <translation>Prijava za zaposlene</translation>
    </message>
    <message id="str_login_as_visitor">
        <source>I am a visitor</source>
        <translation>Prijava za obiskovalce</translation>
    </message>
    <message id="str_login_title">
        <source>Sign in</source>
        <translation>Prijava</translation>
    </message>
    <message id="str_email_placeholder">
        <source>Company e-mail</source>
        <translation>Službeni e-poštni naslov</translation>
    </message>
    <message id="str_password_placeholder">
        <source>Password</source>
        <translation>Geslo</translation>
    </message>
    <message id="str_confirm_password_placeholder">
        <source>Repeat password</source>
        <translation>Ponovite geslo</translation>
    </message>
    <message id="str_login_button">
        <source>Sign in</source>
        <translation>Prijava</translation>
    </message>
    <message id="str_forgot_password">
        <source>Forgot your password?</source>
        <translation>Ste pozabili geslo?</translation>
    </message>
    <message id="str_create_account">
        <source>Create an account</source>
        <translation>Ustvari račun</translation>
    </message>
    <message id="str_register_title">
        <source>Create your account</source>
        <translation>Ustvarite svoj račun</translation>
    </message>
    <message id="str_register_button">
        <source>Create account</source>
        <translation>Ustvari račun</translation>
    </message>
    <message id="str_privacy_notice">
        <source>Privacy notice</source>
        <translation>Obvestilo o zasebnosti</translation>
    </message>
    <message id="str_reset_title">
        <source>Reset your password</source>
        <translation>Ponastavite geslo</translation>
    </message>
    <message id="str_reset_subtitle">
        <source>We will send you a link to set a new password.</source>
        <translation>Poslali vam bomo povezavo za nastavitev novega gesla.</translation>
    </message>
    <message id="str_reset_button">
        <source>Send link</source>
        <translation>Pošlji povezavo</translation>
    </message>
    <message id="str_new_password_title">
        <source>Choose a new password</source>
        <translation>Izberite novo geslo</translation>
    </message>
    <message id="str_submit_button">
        <source>Save password</source>
        <translation>Shrani geslo</translation>
    </message>
    <message id="str_scanner_title">
        <source>Scan your visitor code</source>
        <translation>Skenirajte kodo</translation>
    </message>
    <message id="str_search_placeholder">
        <source>Search benefits</source>
        <translation>Iskanje ugodnosti</translation>
    </message>
    <message id="str_search_title">
        <source>Search Benefits</source>
        <translation>Iskanje ugodnosti</translation>
    </message>
    <message id="str_search_field">
        <source>Search benefits by keyword</source>
        <translation>Iskanje ugodnosti po ključni besedi</translation>
    </message>
    <message id="str_search_results">
        <source>Search results</source>
        <translation>Rezultati iskanja</translation>
    </message>
    <message id="str_search_no_result">
        <source>No benefits found</source>
        <translation>Ni najdenih ugodnosti</translation>
    </message>
    <message id="str_search_no_result_hint">
        <source>Try another word, or check the spelling.</source>
        <translation>Poskusite z drugo besedo ali preverite črkovanje.</translation>
    </message>
    <message id="str_back">
        <source>Back</source>
        <translation>Nazaj</translation>
    </message>
    <message id="str_reset_link_incomplete">
        <source>This reset link is incomplete. Please open the link from your e-mail again.</source>
        <translation>Ta povezava za ponastavitev ni popolna. Znova odprite povezavo iz e-pošte.</translation>
    </message>
    <message id="str_error_retry">
        <source>Try again</source>
        <translation>Poskusi znova</translation>
    </message>
    <message id="str_kit_loading">
        <source>Loading</source>
        <translation>Nalaganje</translation>
    </message>
    <message id="str_kit_rating_value">
        <source>%1 of %2 stars</source>
        <translation>%1 od %2 zvezdic</translation>
    </message>
    <message id="str_menu">
        <source>Menu</source>
        <translation>Meni</translation>
    </message>
    <message id="str_menu_suggest_benefit">
        <source>Suggest a benefit</source>
        <translation>Predlagaj ugodnost</translation>
    </message>
    <message id="str_menu_about">
        <source>About</source>
        <translation>O aplikaciji</translation>
    </message>
    <message id="str_menu_contact_us">
        <source>Contact us</source>
        <translation>Pišite nam</translation>
    </message>
    <message id="str_app_name">
        <source>Orvane Quil</source>
        <translation>Orvane Quil</translation>
    </message>
    <message id="str_about_message">
        <source>Version: %1
Server: %2</source>
        <translation>Različica: %1
Strežnik: %2</translation>
    </message>
    <message id="str_about_ok">
        <source>OK</source>
        <translation>V redu</translation>
    </message>
    <message id="str_contact_us_title">
        <source>Contact Us</source>
        <translation>Pišite nam</translation>
    </message>
    <message id="str_close">
        <source>Close</source>
        <translation>Zapri</translation>
    </message>
    <message id="str_done">
        <source>Done</source>
        <translation>Končano</translation>
    </message>
    <message id="str_viewer_progress">
        <source>Download progress</source>
        <translation>Potek prenosa</translation>
    </message>
    <message id="str_viewer_pages">
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message id="str_document_failed">
        <source>This document could not be opened.</source>
        <translation>Tega dokumenta ni bilo mogoče odpreti.</translation>
    </message>
    <message id="str_floating_button">
        <source>Floating</source>
        <translation>Plavajoči gumb</translation>
    </message>
    <message id="str_kit_location_title">
        <source>Allow “%1” to use your location while you are using the app?</source>
        <translation>Ali aplikaciji »%1« dovolite uporabo vaše lokacije, ko jo uporabljate?</translation>
    </message>
    <message id="str_kit_location_message">
        <source>Benefits are listed nearest first.</source>
        <translation>Ugodnosti so razvrščene od najbližje naprej.</translation>
    </message>
    <message id="str_kit_location_allow">
        <source>Allow While Using App</source>
        <translation>Dovoli med uporabo aplikacije</translation>
    </message>
    <message id="str_kit_location_deny">
        <source>Don’t Allow</source>
        <translation>Ne dovoli</translation>
    </message>
    <message id="str_error_close">
        <source>Close</source>
        <translation>Zapri</translation>
    </message>
    <message id="str_error_message_refused">
        <source>The service could not complete this request. You can try again or go back.</source>
        <translation>Storitev te zahteve ni mogla dokončati. Lahko poskusite znova ali se vrnete nazaj.</translation>
    </message>
    <message id="str_scanner_no_camera">
        <source>No camera found</source>
        <translation>Kamere ni mogoče najti</translation>
    </message>
    <message id="str_scanner_code_refused">
        <source>Code not accepted — try another</source>
        <translation>Koda ni sprejeta – poskusite z drugo</translation>
    </message>
    <message id="str_scanner_scanning">
        <source>Point the camera at your visitor code</source>
        <translation>Kamero usmerite v svojo kodo obiskovalca</translation>
    </message>
    <message id="str_scanner_checking">
        <source>Checking the code</source>
        <translation>Preverjanje kode</translation>
    </message>
    <message id="str_scanner_unsupported_title">
        <source>Scanning not supported</source>
        <translation>Skeniranje ni podprto</translation>
    </message>
    <message id="str_scanner_unsupported_message">
        <source>Your device does not support scanning a code from an item. Please use a device with a camera.</source>
        <translation>Vaša naprava ne podpira skeniranja kode. Uporabite napravo s kamero.</translation>
    </message>
    <message id="str_ok">
        <source>OK</source>
        <translation>V redu</translation>
    </message>
    <message id="str_session_expired">
        <source>Opps, something went wrong, please login again</source>
        <translation>Ups, prišlo je do napake. Prosimo, prijavite se znova.</translation>
    </message>
    <message id="str_clear_text">
        <source>Clear text</source>
        <translation>Počisti besedilo</translation>
    </message>
    <message id="str_show_password">
        <source>Show password</source>
        <translation>Pokaži geslo</translation>
    </message>
    <message id="str_categories_title">
        <source>Your benefits</source>
        <translation>Vaše ugodnosti</translation>
    </message>
    <message id="str_categories_subtitle">
        <source>Discounts and offers from our partners, sorted by category.</source>
        <translation>Popusti in ponudbe naših partnerjev, razvrščeni po kategorijah.</translation>
    </message>
    <message id="str_all_offers">
        <source>All offers</source>
        <translation>Vse ponudbe</translation>
    </message>
    <message id="str_categories_loading">
        <source>Loading categories</source>
        <translation>Nalaganje kategorij</translation>
    </message>
    <message id="str_categories_grid">
        <source>Categories</source>
        <translation>Kategorije</translation>
    </message>
    <message id="str_category_benefits_count" numerus="yes">
        <source>%n benefits</source>
        <translation>
            <numerusform>%n ugodnost</numerusform>
            <numerusform>%n ugodnosti</numerusform>
            <numerusform>%n ugodnosti</numerusform>
            <numerusform>%n ugodnosti</numerusform>
        </translation>
    </message>
    <message id="str_benefits_list">
        <source>Benefits</source>
        <translation>Ugodnosti</translation>
    </message>
    <message id="str_details_picture">
        <source>Picture of the benefit</source>
        <translation>Slika ugodnosti</translation>
    </message>
    <message id="str_details_read_more">
        <source>Read more</source>
        <translation>Preberi več</translation>
    </message>
    <message id="str_details_rate">
        <source>Rate this benefit</source>
        <translation>Oceni ugodnost</translation>
    </message>
    <message id="str_details_please_tap">
        <source>Tap below to give this benefit your stars.</source>
        <translation>Tapnite spodaj in ugodnost ocenite z zvezdicami.</translation>
    </message>
    <message id="str_details_distance">
        <source>~ %1 km</source>
        <translation>~ %1 km</translation>
    </message>
    <message id="str_details_call">
        <source>Call %1</source>
        <translation>Pokliči %1</translation>
    </message>
    <message id="str_details_write">
        <source>Write to %1</source>
        <translation>Pošlji e-pošto na %1</translation>
    </message>
    <message id="str_details_open_website">
        <source>Open %1</source>
        <translation>Odpri %1</translation>
    </message>
    <message id="str_details_directions">
        <source>Directions to %1</source>
        <translation>Navodila za pot do %1</translation>
    </message>
    <message id="str_details_choose_option">
        <source>Choose an option</source>
        <translation>Izberite možnost</translation>
    </message>
    <message id="str_details_google_maps">
        <source>Google maps</source>
        <translation>Google Zemljevidi</translation>
    </message>
    <message id="str_details_maps">
        <source>Maps</source>
        <translation>Zemljevidi</translation>
    </message>
    <message id="str_details_cancel">
        <source>Cancel</source>
        <translation>Prekliči</translation>
    </message>
    <message id="str_details_nothing_to_show">
        <source>Nothing to show</source>
        <translation>Ni ničesar za prikaz</translation>
    </message>
    <message id="str_rate_stars">
        <source>Rating</source>
        <translation>Ocena</translation>
    </message>
    <message id="str_rate_title">
        <source>How was this benefit?</source>
        <translation>Kako ste bili zadovoljni s to ugodnostjo?</translation>
    </message>
    <message id="str_rate_info_initial">
        <source>Touch the stars to rate</source>
        <translation>Za oceno se dotaknite zvezdic</translation>
    </message>
    <message id="str_rate_submit">
        <source>Submit</source>
        <translation>Pošlji</translation>
    </message>
    <message id="str_launch_keystore_not_answering">
        <source>The desktop's key store is not answering. Waiting for it a little longer…</source>
        <translation>Shramba ključev namizja se ne odziva. Počakali bomo še malo …</translation>
    </message>
    <message id="str_contact_hint">
        <source>e.g. I would like to have a benefit for restaurant Victoria, because I really love the food there and it is near the office.</source>
        <translation>npr. Predlagam ugodnost v restavraciji Victoria, ker je hrana tam odlična, pa še blizu pisarne je.</translation>
    </message>
    <message id="str_contact_subtitle">
        <source>What would you like to
 share with us?</source>
        <translation>Kaj bi nam radi
 sporočili?</translation>
    </message>
    <message id="str_suggest_title">
        <source>Suggest a Benefit</source>
        <translation>Predlagajte ugodnost</translation>
    </message>
    <message id="str_suggest_subtitle">
        <source>Which benefit would you like
 us to offer?</source>
        <translation>Katero ugodnost bi radi,
 da jo ponudimo?</translation>
    </message>
    <message id="str_contact_message">
        <source>Your message</source>
        <translation>Vaše sporočilo</translation>
    </message>
    <message id="str_contact_send">
        <source>Send</source>
        <translation>Pošlji</translation>
    </message>
    <message id="str_contact_sending">
        <source>Sending</source>
        <translation>Pošiljanje</translation>
    </message>
    <message id="str_contact_remaining" numerus="yes">
        <source>%n characters remaining</source>
        <translation>
            <numerusform>Preostane še %n znak</numerusform>
            <numerusform>Preostaneta še %n znaka</numerusform>
            <numerusform>Preostajajo še %n znaki</numerusform>
            <numerusform>Preostane še %n znakov</numerusform>
        </translation>
    </message>
    <message id="str_contact_success">
        <source>Your feedback has been submitted successfully.</source>
        <translation>Vaše sporočilo je bilo uspešno poslano.</translation>
    </message>
    <message id="str_suggest_success">
        <source>Your suggestion has been submitted successfully.</source>
        <translation>Vaš predlog je bil uspešno poslan.</translation>
    </message>
    <message id="str_settings_title">
        <source>Settings</source>
        <translation>Nastavitve</translation>
    </message>
    <message id="str_settings_notifications">
        <source>Push notifications</source>
        <translation>Potisna obvestila</translation>
    </message>
    <message id="str_settings_dark_mode">
        <source>Dark mode</source>
        <translation>Temni način</translation>
    </message>
    <message id="str_settings_logout">
        <source>Logout</source>
        <translation>Odjava</translation>
    </message>
    <message id="str_logout_message">
        <source>Are you sure you want to logout</source>
        <translation>Ali se res želite odjaviti?</translation>
    </message>
    <message id="str_logout_cancel">
        <source>Cancel</source>
        <translation>Prekliči</translation>
    </message>
    <message id="str_notification_open">
        <source>Open</source>
        <translation>Odpri</translation>
    </message>
    <message id="str_idcard_employee">
        <source>ORVANE EMPLOYEE</source>
        <translation>ZAPOSLENI ORVANE</translation>
    </message>
    <message id="str_idcard_visitor">
        <source>ORVANE VISITOR</source>
        <translation>OBISKOVALEC ORVANE</translation>
    </message>
    <message id="str_idcard_date">
        <source>Date: %1</source>
        <translation>Datum: %1</translation>
    </message>
    <message id="str_idcard_photo">
        <source>ID photo, choose a new photo</source>
        <translation>Fotografija za izkaznico, izberite novo fotografijo</translation>
    </message>
    <message id="str_idcard_close">
        <source>Close</source>
        <translation>Zapri</translation>
    </message>
    <message id="str_idcard_take_photo">
        <source>Take Photo</source>
        <translation>Fotografiraj</translation>
    </message>
    <message id="str_idcard_photo_library">
        <source>Photo Library</source>
        <translation>Knjižnica fotografij</translation>
    </message>
    <message id="str_idcard_remove_photo">
        <source>Remove Photo</source>
        <translation>Odstrani fotografijo</translation>
    </message>
    <message id="str_idcard_cancel">
        <source>Cancel</source>
        <translation>Prekliči</translation>
    </message>
    <message id="str_idcard_library_title">
        <source>Choose a photo</source>
        <translation>Izberite fotografijo</translation>
    </message>
    <message id="str_idcard_picture_filter">
        <source>Pictures (%1)</source>
        <translation>Slike (%1)</translation>
    </message>
    <message id="str_camera_preview">
        <source>Camera picture</source>
        <translation>Slika kamere</translation>
    </message>
    <message id="str_camera_shutter">
        <source>Take picture</source>
        <translation>Fotografiraj</translation>
    </message>
    <message id="str_crop_title">
        <source>Move and scale</source>
        <translation>Premaknite in povečajte</translation>
    </message>
    <message id="str_crop_area">
        <source>Photo crop area</source>
        <translation>Območje obreza fotografije</translation>
    </message>
    <message id="str_crop_area_help">
        <source>Drag or use the arrow keys to move, the plus and minus keys to zoom</source>
        <translation>Za premik povlecite ali uporabite puščične tipke, za povečavo tipki plus in minus</translation>
    </message>
    <message id="str_crop_cancel">
        <source>Cancel</source>
        <translation>Prekliči</translation>
    </message>
    <message id="str_crop_choose">
        <source>Choose</source>
        <translation>Izberi</translation>
    </message>
    <message id="str_search_searching">
        <source>Searching</source>
        <translation>Iskanje poteka</translation>
    </message>
    <message id="str_contact_us_hint">
        <source>e.g. I have a question about my membership card, and I would like someone from the programme to get in touch with me.</source>
        <translation>npr. Imam vprašanje o svoji članski izkaznici. Prosim, da me kontaktira nekdo iz programa.</translation>
    </message>
    <message id="str_contact_discard_title">
        <source>Discard your message?</source>
        <translation>Želite zavreči sporočilo?</translation>
    </message>
    <message id="str_contact_discard_message">
        <source>What you have written will be lost.</source>
        <translation>Napisano bo izgubljeno.</translation>
    </message>
    <message id="str_contact_keep_writing">
        <source>Keep writing</source>
        <translation>Nadaljuj s pisanjem</translation>
    </message>
    <message id="str_contact_discard">
        <source>Discard</source>
        <translation>Zavrzi</translation>
    </message>
    <message id="str_kit_rating_none">
        <source>not rated yet</source>
        <translation>še ni ocenjeno</translation>
    </message>
    <message id="str_kit_document_page">
        <source>Page %1 of %2</source>
        <translation>Stran %1 od %2</translation>
    </message>
    <message id="str_details_no_phone">
        <source>This benefit has no phone number.</source>
        <translation>Ta ugodnost nima telefonske številke.</translation>
    </message>
    <message id="str_details_cannot_call">
        <source>%1 is not a number that can be called.</source>
        <translation>Številke %1 ni mogoče poklicati.</translation>
    </message>
    <message id="str_details_no_email">
        <source>This benefit has no e-mail address.</source>
        <translation>Ta ugodnost nima e-poštnega naslova.</translation>
    </message>
    <message id="str_details_cannot_mail">
        <source>%1 is not an e-mail address that can be written to.</source>
        <translation>%1 ni veljaven e-poštni naslov.</translation>
    </message>
    <message id="str_details_cannot_open_website">
        <source>This web address cannot be opened.</source>
        <translation>Tega spletnega naslova ni mogoče odpreti.</translation>
    </message>
    <message id="str_details_no_map_position">
        <source>This address has no place on the map.</source>
        <translation>Ta naslov nima mesta na zemljevidu.</translation>
    </message>
    <message id="str_details_page">
        <source>Benefit details</source>
        <translation>Podrobnosti ugodnosti</translation>
    </message>
    <message id="str_details_expired">
        <source>Expired</source>
        <translation>Poteklo</translation>
    </message>
    <message id="str_details_expires_on_date">
        <source>expires on: %1</source>
        <translation>velja do: %1</translation>
    </message>
    <message id="str_details_discount">
        <source>Discount: %1</source>
        <translation>Popust: %1</translation>
    </message>
    <message id="str_benefits_loading">
        <source>Loading benefits</source>
        <translation>Nalaganje ugodnosti</translation>
    </message>
    <message id="str_scanner_type_code_no_camera">
        <source>No camera found. Type your visitor code below.</source>
        <translation>Kamere ni mogoče najti. Spodaj vnesite kodo obiskovalca.</translation>
    </message>
    <message id="str_scanner_type_code_unsupported">
        <source>This camera cannot read codes. Type your visitor code below.</source>
        <translation>Ta kamera ne more brati kod. Spodaj vnesite kodo obiskovalca.</translation>
    </message>
    <message id="str_scanner_code_field">
        <source>Visitor code</source>
        <translation>Koda obiskovalca</translation>
    </message>
    <message id="str_scanner_code_button">
        <source>Sign in with code</source>
        <translation>Prijava s kodo</translation>
    </message>
    <message id="str_idcard_no_camera">
        <source>No camera found</source>
        <translation>Kamere ni mogoče najti</translation>
    </message>
    <message id="str_details_description_hint">
        <source>Press Enter to show all of it or less.</source>
        <translation>Pritisnite Enter, da prikažete celotno besedilo ali manj.</translation>
    </message>
    <message id="str_details_distance_spoken">
        <source>About %1 km away</source>
        <translation>Oddaljeno približno %1 km</translation>
    </message>
    <message id="str_kit_list_position">
        <source>%1 of %2</source>
        <translation>%1 od %2</translation>
    </message>
    <message id="str_kit_grid_position">
        <source>%1 of %2, row %3, column %4</source>
        <translation>%1 od %2, vrstica %3, stolpec %4</translation>
    </message>
    <message id="str_settings_language">
        <source>Language</source>
        <translation>Jezik</translation>
    </message>
    <message id="str_language_system">
        <source>System</source>
        <translation>Sistemski</translation>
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
        <translation>Prijavljanje</translation>
    </message>
    <message id="str_register_creating">
        <source>Creating the account</source>
        <translation>Ustvarjanje računa</translation>
    </message>
    <message id="str_login_error_unknown">
        <source>Something went wrong. Check your credentials</source>
        <translation>Prišlo je do napake. Preverite podatke za prijavo.</translation>
    </message>
    <message id="str_passwords_mismatch">
        <source>Passwords do not match</source>
        <translation>Gesli se ne ujemata</translation>
    </message>
    <message id="str_configuration_notice">
        <source>A configuration file could not be used and was left out:</source>
        <translation>Konfiguracijske datoteke ni bilo mogoče uporabiti, zato je bila izpuščena:</translation>
    </message>
    <message id="str_details_measure_from_here">
        <source>Measure distances from here</source>
        <translation>Meri razdalje od tod</translation>
    </message>
    <message id="str_details_measuring_from">
        <source>Distances are now measured from %1.</source>
        <translation>Izhodišče za razdalje je zdaj %1.</translation>
    </message>
    <message id="str_distances_choose_place">
        <source>No position: choose a place to measure distances from in Settings.</source>
        <translation>Lokacija ni znana: v Nastavitvah izberite izhodišče za razdalje.</translation>
    </message>
    <message id="str_distances_from">
        <source>Distances from %1</source>
        <translation>Izhodišče za razdalje: %1</translation>
    </message>
    <message id="str_offline_as_of">
        <source>Offline — as of %1</source>
        <translation>Brez povezave – podatki z dne %1</translation>
    </message>
    <message id="str_offline_needs_network">
        <source>You are offline, and this needs a connection. What you entered is kept: try again once you are back online.</source>
        <translation>Ni povezave, to dejanje pa jo potrebuje. Vneseno ostane shranjeno: poskusite znova, ko boste spet povezani.</translation>
    </message>
    <message id="str_remove_data_confirm">
        <source>Remove</source>
        <translation>Odstrani</translation>
    </message>
    <message id="str_remove_data_message">
        <source>The ID photo, your ratings, the saved benefits and the offline catalogue of this account are deleted from this device, and you are logged out. Nothing is deleted from your account itself.</source>
        <translation>Fotografija za izkaznico, vaše ocene, shranjene ugodnosti in katalog brez povezave tega računa bodo izbrisani s te naprave, vi pa boste odjavljeni. Iz samega računa se ne izbriše nič.</translation>
    </message>
    <message id="str_remove_data_title">
        <source>Remove account data?</source>
        <translation>Želite odstraniti podatke računa?</translation>
    </message>
    <message id="str_saved_add">
        <source>Save benefit</source>
        <translation>Shrani ugodnost</translation>
    </message>
    <message id="str_saved_button">
        <source>Saved benefits</source>
        <translation>Shranjene ugodnosti</translation>
    </message>
    <message id="str_saved_done">
        <source>Saved. Find it under Saved in Benefits.</source>
        <translation>Shranjeno. Najdete jo pod »Shranjeno« med ugodnostmi.</translation>
    </message>
    <message id="str_saved_empty">
        <source>No saved benefits yet. Open a benefit and press the bookmark at the top to keep it here, also for when you are offline.</source>
        <translation>Shranjenih ugodnosti še ni. Odprite ugodnost in pritisnite zaznamek na vrhu, da jo shranite sem – na voljo bo tudi brez povezave.</translation>
    </message>
    <message id="str_saved_remove">
        <source>Remove from saved</source>
        <translation>Odstrani iz shranjenih</translation>
    </message>
    <message id="str_saved_removed">
        <source>Removed from saved</source>
        <translation>Odstranjeno iz shranjenih</translation>
    </message>
    <message id="str_saved_title">
        <source>Saved</source>
        <translation>Shranjeno</translation>
    </message>
    <message id="str_search_offline_results">
        <source>Offline results</source>
        <translation>Zadetki brez povezave</translation>
    </message>
    <message id="str_settings_distances_from">
        <source>Measure distances from</source>
        <translation>Izhodišče za razdalje</translation>
    </message>
    <message id="str_settings_my_position">
        <source>My position</source>
        <translation>Moja lokacija</translation>
    </message>
    <message id="str_settings_remove_data">
        <source>Remove account data</source>
        <translation>Odstrani podatke računa</translation>
    </message>
    <message id="str_settings_remove_data_hint">
        <source>Deletes the ID photo, ratings, saved benefits and offline catalogue kept on this device, and logs out.</source>
        <translation>Izbriše fotografijo za izkaznico, ocene, shranjene ugodnosti in katalog brez povezave s te naprave ter vas odjavi.</translation>
    </message>
</context>
</TS>
